#pragma once

#include "search/query/text_matcher.h"

// Asks for the text to find in the viewer, with Match case and Regular
// expression, starting from `query`; false when cancelled.
bool AskFindText(TTextQuery& query);
