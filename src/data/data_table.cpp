#include "data/data_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>

#include "platform/fault.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

// The length of the number at the start of text by the table's rules; 0 when none.
std::size_t NumberLength(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t intStart = i;
  i = SkipDigits(text, i);
  std::size_t digits = i - intStart;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fracStart = ++i;
    i = SkipDigits(text, i);
    digits += i - fracStart;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    std::size_t e = i + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    const std::size_t expEnd = SkipDigits(text, e);
    if (expEnd == e) return 0;
    i = expEnd;
  }
  return i;
}

// The powers of ten that are exact 80-bit reals: 10^27 = 5^27 * 2^27, and 5^27 < 2^64.
constexpr int kExactPowers = 28;
constexpr std::array<Extended, kExactPowers> kPowersOfTen = [] {
  std::array<Extended, kExactPowers> p{};
  p[0] = 1;
  for (int k = 1; k < kExactPowers; ++k) p[k] = p[k - 1] * 10;
  return p;
}();

// The value of a number (of NumberLength's form) of at most 19 significant digits whose
// power of ten lies within 27 either way: the digits and the power are both exact 80-bit
// reals, so one multiplication or division rounds the written value once, to the nearest,
// which is std::from_chars's answer at a small part of its cost. False for other numbers.
bool ReadShortDecimal(std::string_view text, Extended& value) {
  std::size_t i = text[0] == '+' || text[0] == '-' ? 1 : 0;
  std::uint64_t digits = 0;
  int significant = 0, scale = 0;
  bool point = false;
  for (; i < text.size() && (IsDigit(text[i]) || text[i] == '.'); ++i) {
    if (text[i] == '.') {
      point = true;
    } else if (digits > 0 || text[i] != '0') {
      if (++significant > 19) return false;
      digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    if (point && text[i] != '.') --scale;
  }
  if (i < text.size()) {  // the exponent, E or e with an optional sign
    const bool down = text[++i] == '-';
    if (text[i] == '+' || text[i] == '-') ++i;
    int exponent = 0;
    for (; i < text.size(); ++i) {
      if (exponent > 1000) return false;
      exponent = exponent * 10 + (text[i] - '0');
    }
    scale += down ? -exponent : exponent;
  }
  if (digits != 0 && (scale <= -kExactPowers || scale >= kExactPowers)) return false;
  const Extended magnitude = digits == 0  ? 0
                             : scale >= 0 ? static_cast<Extended>(digits) * kPowersOfTen[scale]
                                          : static_cast<Extended>(digits) / kPowersOfTen[-scale];
  value = text[0] == '-' ? -magnitude : magnitude;
  return true;
}

// The fields of a line without its comment, split at blanks and commas.
void SplitFields(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  bool afterComma = true;  // a comma here opens an empty field
  std::size_t i = 0;
  while (i < line.size()) {
    if (IsBlank(line[i])) {
      ++i;
    } else if (line[i] == ',') {
      if (afterComma) fields.emplace_back();
      afterComma = true;
      ++i;
    } else {
      const std::size_t start = i;
      while (i < line.size() && !IsBlank(line[i]) && line[i] != ',') ++i;
      fields.push_back(line.substr(start, i - start));
      afterComma = false;
    }
  }
}

// The column numbers a point needs, and the largest of them.
struct ColumnPlan {
  std::vector<Integer> xColumns;
  Integer y = 0, xError = 0, yError = 0;
  int largest = 0;
};

ColumnPlan PlanOf(const DataTableSettings& s) {
  ColumnPlan plan{s.XColumns, s.YColumn, s.XErrorColumn,
                  s.YErrors == YErrorSource::kColumn ? s.YErrorColumn : Integer{0}, 0};
  plan.largest = std::max({int{plan.y}, int{plan.xError}, int{plan.yError}});
  for (const Integer x : plan.xColumns) plan.largest = std::max(plan.largest, int{x});
  return plan;
}

class TableBuilder {
 public:
  explicit TableBuilder(const DataTableSettings& settings)
      : settings_(settings), plan_(PlanOf(settings)) {
    table_.X.resize(plan_.xColumns.size());
    table_.YErrors = settings.YErrors;
    table_.YErrorColumn = settings.YErrors == YErrorSource::kColumn ? settings.YErrorColumn : 0;
    table_.ConstantYError = settings.ConstantYError;
    values_.resize(static_cast<std::size_t>(plan_.largest) + 1, 0);
  }

  // One line of the file, its number from 1; false once the range holds its last point.
  bool Take(std::string_view line, long number) {
    if (number < settings_.FirstLine) return true;
    const std::size_t hash = line.find('#');
    SplitFields(line.substr(0, hash), fields_);
    if (fields_.empty() && hash == std::string_view::npos) return true;
    if (!ReadValues()) {
      Skip(number);
      return true;
    }
    Store();
    const long wanted = long{settings_.LastLine} - settings_.FirstLine + 1;
    return settings_.LastLine == 0 || static_cast<long>(table_.Count()) != wanted;
  }

  DataTable Finish() { return std::move(table_); }

 private:
  bool ReadValues() {
    if (fields_.size() < static_cast<std::size_t>(plan_.largest)) return false;
    for (std::size_t i = 1; i < values_.size(); ++i)
      if (!ReadTableNumber(fields_[i - 1], values_[i])) return false;
    return true;
  }

  Extended Column(Integer column) const {
    return column >= 1 ? values_[static_cast<std::size_t>(column)] : 0;
  }

  void Store() {
    for (std::size_t j = 0; j < plan_.xColumns.size(); ++j)
      table_.X[j].push_back(Column(plan_.xColumns[j]));
    table_.Y.push_back(Column(plan_.y));
    table_.XError.push_back(Column(plan_.xError));
    switch (settings_.YErrors) {
      case YErrorSource::kColumn:
        table_.YError.push_back(Column(plan_.yError));
        break;
      case YErrorSource::kUnit:
        table_.YError.push_back(1);
        break;
      case YErrorSource::kConstant:
        table_.YError.push_back(settings_.ConstantYError);
        break;
    }
  }

  void Skip(long number) {
    if (table_.SkippedLines++ == 0) table_.FirstSkippedLine = number;
  }

  const DataTableSettings& settings_;
  const ColumnPlan plan_;
  DataTable table_;
  std::vector<std::string_view> fields_;
  std::vector<Extended> values_;  // from 1; element 0 unused
};

// Cuts a line at a Ctrl-Z and drops the CR of a CR LF; true when the Ctrl-Z ends the file.
bool TrimLine(std::string& line) {
  const std::size_t end = line.find('\x1A');
  const bool last = end != std::string::npos;
  if (last) line.resize(end);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return last;
}

template <typename T>
void KeepWhere(std::vector<T>& values, const std::vector<bool>& keep) {
  std::size_t to = 0;
  for (std::size_t i = 0; i < values.size(); ++i)
    if (keep[i]) values[to++] = values[i];
  values.resize(to);
}

std::string Decimal(Extended value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.18Lg", value);
  return text;
}

}  // namespace

int ColumnsNeeded(const DataTableSettings& settings) { return PlanOf(settings).largest; }

bool ReadTableNumber(std::string_view field, Extended& value) {
  if (field.empty() || NumberLength(field) != field.size()) return false;
  if (ReadShortDecimal(field, value)) return true;
  const char* first = field.data() + (field[0] == '+' ? 1 : 0);
  const auto [end, error] = std::from_chars(first, field.data() + field.size(), value);
  return error == std::errc{} && end == field.data() + field.size();
}

DataTable ReadDataTable(std::istream& in, const DataTableSettings& settings) {
  TableBuilder builder(settings);
  std::string line;
  for (long number = 1; std::getline(in, line); ++number) {
    const bool last = TrimLine(line);
    if (!builder.Take(line, number) || last) break;
  }
  if (in.bad()) RaiseFault(fault::kReadError);
  return builder.Finish();
}

std::size_t KeepPositiveYErrors(DataTable& table) {
  std::vector<bool> keep(table.Count());
  for (std::size_t i = 0; i < keep.size(); ++i) keep[i] = table.YError[i] > 0;
  const std::size_t before = table.Count();
  for (auto& x : table.X) KeepWhere(x, keep);
  KeepWhere(table.Y, keep);
  KeepWhere(table.XError, keep);
  KeepWhere(table.YError, keep);
  return before - table.Count();
}

std::string WeightingText(const DataTable& table) {
  switch (table.YErrors) {
    case YErrorSource::kUnit:
      return "unit weights";
    case YErrorSource::kConstant:
      return "constant " + Decimal(table.ConstantYError);
    case YErrorSource::kColumn:
      break;
  }
  return "errors from column " + std::to_string(table.YErrorColumn);
}

std::string SkippedLinesNote(const DataTable& table) {
  if (table.SkippedLines == 0) return {};
  if (table.SkippedLines == 1)
    return "1 line is not a data point, skipped (line " + std::to_string(table.FirstSkippedLine) +
           ")";
  return std::to_string(table.SkippedLines) +
         " lines are not data points, skipped (the first is line " +
         std::to_string(table.FirstSkippedLine) + ")";
}
