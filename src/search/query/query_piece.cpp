/*
 * Answers by the name alone, so it never costs a stat.
 */
#include "search/query/query_piece.h"

#include "dos/wildcard.h"

bool TWildcardPiece::ByName(TWalkEntry& entry) const {
  return wildcard_.Matches(entry.Name());
}
