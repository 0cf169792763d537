#include "model/param_file_reader.h"

#include <algorithm>

#include "platform/fault.h"
#include "platform/files.h"
#include "text/number_text.h"

namespace {

// A read position over the lines of a text file, reading as a text-file Read does.
class LineScanner {
 public:
  explicit LineScanner(const FileLines& lines) : lines_(lines) {}

  // Up to n characters of the current line; stops at the line end without passing it.
  std::string Chars(std::size_t n) {
    if (AtEnd()) return {};
    const std::string& line = lines_[row_];
    const std::string text = line.substr(std::min(column_, line.size()), n);
    column_ += text.size();
    return text;
  }

  // The next number: blanks and line ends are skipped, the number ends at a blank or the
  // line end.
  Extended Number() {
    SkipSpace();
    if (AtEnd()) RaiseFault(fault::kReadError);
    const std::string& line = lines_[row_];
    const std::size_t start = column_;
    while (column_ < line.size() && !IsSpace(line[column_])) ++column_;
    const auto value = ConvertReal(std::string_view(line).substr(start, column_ - start));
    if (!value) RaiseFault(fault::kInvalidNumeric);
    return *value;
  }

  // Passes the rest of the current line and its end.
  void NextLine() {
    if (AtEnd()) return;
    ++row_;
    column_ = 0;
  }

 private:
  static bool IsSpace(char c) { return c == ' ' || c == '\t'; }
  bool AtEnd() const { return row_ >= lines_.size(); }

  void SkipSpace() {
    while (!AtEnd()) {
      const std::string& line = lines_[row_];
      while (column_ < line.size() && IsSpace(line[column_])) ++column_;
      if (column_ < line.size()) return;
      NextLine();
    }
  }

  const FileLines& lines_;
  std::size_t row_ = 0, column_ = 0;
};

void SkipLines(LineScanner& in, int count) {
  for (int i = 0; i < count; ++i) in.NextLine();
}

}  // namespace

FileLines ReadFileLines(const std::string& dosPath) {
  TextReader reader(dosPath);
  FileLines lines;
  while (!reader.Eof()) lines.push_back(reader.ReadLine());
  return lines;
}

std::string StoredFunctionTitle(const FileLines& lines) {
  return lines.size() < 2 ? std::string() : lines[1].substr(0, 40);
}

bool TitlesContainOneAnother(const std::string& a, const std::string& b) {
  return a.find(b) != std::string::npos || b.find(a) != std::string::npos;
}

void ReadParamFileLines(const FileLines& lines, int rowCount, ParamTable& table,
                        std::string& title) {
  rowCount = std::clamp(rowCount, 1, kParamSlots);
  ParamTable read = table;
  LineScanner in(lines);
  const std::string readTitle = in.Chars(80).substr(0, 62);
  SkipLines(in, 3);
  for (int i = 1; i < rowCount; ++i) {
    read.Name[i] = in.Chars(10);
    read.Free[i] = in.Chars(5) == "free ";
    read.Value[i] = in.Number();
    read.StartStep[i] = in.Number();
    read.Accuracy[i] = in.Number();
    read.LowerBound[i] = in.Number();
    read.UpperBound[i] = in.Number();
    in.NextLine();
  }
  read.Name[rowCount] = in.Chars(10);
  read.Accuracy[rowCount] = in.Number();
  table = read;
  title = readTitle;
}

void ReadParamFileValues(const FileLines& lines, int rowCount, ParamVector& values) {
  rowCount = std::clamp(rowCount, 1, kParamSlots);
  ParamVector read = values;
  LineScanner in(lines);
  SkipLines(in, 3);
  for (int i = 1; i < rowCount; ++i) {
    in.Chars(10);
    in.Chars(5);
    read[i] = in.Number();
    for (int k = 0; k < 4; ++k) in.Number();
    in.NextLine();
  }
  values = read;
}
