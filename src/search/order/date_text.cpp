/*
 * Cuts a date-time into short decimal texts, from which both the sort key and the shown text are
 * joined, and compares texts byte by byte.
 */
#include "search/order/date_text.h"

std::string TwoDigitText(std::uint16_t value) {
  std::string text = std::to_string(value).substr(0, kFieldTextMax);
  if (value < 10)
    text = ("0" + text).substr(0, kFieldTextMax);
  return text;
}

DateTimePartTexts DateTimeParts(const dos::DateTime& dt) {
  return {std::to_string(dt.Year).substr(0, kYearTextMax), TwoDigitText(dt.Month),
          TwoDigitText(dt.Day), TwoDigitText(dt.Hour), TwoDigitText(dt.Min)};
}

void SortKeyText(const dos::DateTime& dt, std::string& key) {
  DateTimePartTexts parts = DateTimeParts(dt);
  // String order follows time because the largest unit comes first and widths are fixed; the year
  // is not padded, so this needs four-digit years.
  key = (parts.Year + parts.Month + parts.Day + parts.Hour + parts.Min).substr(0, kSortKeyMax);
}

std::string DateTimeText(const dos::DateTime& dt) {
  DateTimePartTexts parts = DateTimeParts(dt);
  return parts.Month + "/" + parts.Day + "/" + parts.Year + " " + parts.Hour + ":" + parts.Min;
}

int CompareText(const std::string& a, const std::string& b) {
  // The standard's character traits compare char as unsigned bytes.
  int order = a.compare(b);
  // Brings any difference down to its sign.
  return (order > 0) - (order < 0);
}
