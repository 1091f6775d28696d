/*
 * Checks the two environment values and turns the first problem found into a one-line report; the
 * heap value is looked at only once the drive table passes. Quoted text goes through Printable
 * first, so a control byte in a value cannot break the line.
 */
#include "dos/settings.h"

#include <cstdlib>
#include <string_view>

#include "dos/drives.h"
#include "dos/heap.h"

namespace dos {

namespace {

// "1M", "256K": a size as QUARVEL_HEAP would give it.
std::string SizeText(std::int64_t bytes) {
  // A unit is used only when it divides evenly, so the text is exact: 262144 is no multiple of
  // 1048576 but is one of 1024, and gives "256K".
  if (bytes % (1 << 20) == 0)
    return std::to_string(bytes >> 20) + "M";
  if (bytes % (1 << 10) == 0)
    return std::to_string(bytes >> 10) + "K";
  return std::to_string(bytes);
}

std::string Quoted(std::string_view text) {
  return "\"" + Printable(text) + "\"";
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as below 32; the
    // cast lets it pass unchanged.
    auto byte = static_cast<unsigned char>(c);
    out += byte < 32 || byte == 127 ? '?' : c;
  }
  return out;
}

std::optional<std::string> CheckDrivesSetting(const char* value) {
  if (value == nullptr)
    return std::nullopt;
  std::optional<DriveTableProblem> problem = CheckDriveTable(value);
  if (!problem)
    return std::nullopt;
  // When the item at fault is the whole value, it is quoted once instead of twice.
  if (problem->Item == value)
    return "QUARVEL_DRIVES=" + Quoted(value) + ": " + Printable(problem->Reason);
  return "QUARVEL_DRIVES=" + Quoted(value) + ": bad item " + Quoted(problem->Item) + ": " +
         Printable(problem->Reason);
}

std::optional<std::string> CheckHeapSetting(const char* value) {
  if (value == nullptr)
    return std::nullopt;
  std::string form =
      " (expected a number of bytes, or with K, M or G for kibi-, mebi- or "
      "gibibytes, from " +
      SizeText(kMinHeapLimit) + " up, such as 64M)";
  std::optional<std::int64_t> bytes = ParseHeapSize(value);
  if (!bytes) {
    // Digits with at most a unit after them are a size all the same: none
    // at all, or more than a heap can be.
    std::string_view digits(value);
    // One unit letter at most is dropped, which sorts the values ParseHeapSize refuses: "K" leaves
    // nothing and "64KB" keeps its letters, so neither is a size; "0K" leaves only zeros and is
    // too small; a long row of digits with "G" is too large.
    if (!digits.empty() && std::string_view("kKmMgG").find(digits.back()) != std::string_view::npos)
      digits.remove_suffix(1);
    bool numeral =
        !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    if (!numeral)
      return "QUARVEL_HEAP=" + Quoted(value) + " is not a size" + form;
    if (digits.find_first_not_of('0') == std::string_view::npos)
      return "QUARVEL_HEAP=" + Quoted(value) + " is below the smallest heap that starts" + form;
    return "QUARVEL_HEAP=" + Quoted(value) + " is larger than any heap can be" + form;
  }
  if (*bytes < kMinHeapLimit)
    return "QUARVEL_HEAP=" + Quoted(value) + " is below the smallest heap that starts" + form;
  return std::nullopt;
}

std::optional<std::string> CheckSettings() {
  if (auto problem = CheckDrivesSetting(std::getenv("QUARVEL_DRIVES")))
    return problem;
  return CheckHeapSetting(std::getenv("QUARVEL_HEAP"));
}

}  // namespace dos
