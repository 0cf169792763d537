/*
 * Writes usage lines, help text and a roff manual page from the same CLI11 option tables. Groups
 * and InGroup fix the order of the sections, and UsagePieces builds the usage as unwrapped pieces
 * that UsageText fills to the line width and RoffSynopsis marks up. HelpText and ManPage join
 * these with descriptions and option entries. Text for the manual page passes through RoffText or
 * RoffPiece, which escape what roff would read as markup, while plain help goes through Filled.
 */
#include "platform/command_line_help.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>

#include "platform/command_line.h"

namespace {

constexpr std::size_t kWidth = 80;
// Blanks before a description in the help, also used to indent its further lines.
constexpr std::size_t kDescriptionColumn = 24;
const std::string kUsageLead = "usage: ";

// CLI11 expects no values for a flag; positionals are ruled out first, as they have no dashes to
// show.
bool IsFlag(const CLI::Option& o) { return !o.get_positional() && o.get_expected_max() == 0; }

// "DATA", or "DATA..." for a positional that takes several values.
std::string PositionalName(const CLI::Option& o) {
  return o.get_name() + (o.get_items_expected_max() > 1 ? "..." : "");
}

// The options a help shows (not those of the empty group, which are hidden), in table order.
std::vector<const CLI::Option*> Shown(const CLI::App& app) {
  std::vector<const CLI::Option*> shown;
  for (const CLI::Option* o : app.get_options())
    if (!o->get_group().empty()) shown.push_back(o);
  return shown;
}

// The groups in the order of their first option, kRunsOfTheirOwn last.
std::vector<std::string> Groups(const CLI::App& app) {
  std::vector<std::string> groups;
  for (const CLI::Option* o : Shown(app))
    if (std::find(groups.begin(), groups.end(), o->get_group()) == groups.end() &&
        o->get_group() != kRunsOfTheirOwn)
      groups.push_back(o->get_group());
  // Added even when no option is in it, so the last element is this group in any table.
  groups.push_back(kRunsOfTheirOwn);
  return groups;
}

std::vector<const CLI::Option*> InGroup(const CLI::App& app, const std::string& group) {
  std::vector<const CLI::Option*> options;
  for (const CLI::Option* o : Shown(app))
    if (o->get_group() == group) options.push_back(o);
  return options;
}

std::string Joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  // The separator depends on the text so far, not on the position, so empty parts at the start
  // leave no separator behind.
  for (const std::string& part : parts) text += (text.empty() ? "" : separator) + part;
  return text;
}

std::vector<std::string> Names(const CLI::Option& o) {
  std::vector<std::string> names;
  for (const std::string& s : o.get_snames()) names.push_back("-" + s);
  for (const std::string& l : o.get_lnames()) names.push_back("--" + l);
  return names;
}

// An option's usage piece: its form, in brackets unless required; an option that excludes
// another is written with it as one choice, at the first of the two.
std::string UsagePiece(const CLI::Option& o, std::vector<const CLI::Option*>& done) {
  // An empty result means the option is already on this line, as the second half of an earlier
  // choice.
  if (std::find(done.begin(), done.end(), &o) != done.end()) return "";
  done.push_back(&o);
  const auto excluded = o.get_excludes();
  if (!excluded.empty()) {
    std::vector<std::string> choices{OptionForm(o)};
    for (const CLI::Option* other : excluded) {
      choices.push_back(OptionForm(*other));
      // CLI11 records an exclusion on both options, so without this mark the other one would start
      // the same choice again. Two options give "(--a X | --b Y)".
      done.push_back(other);
    }
    return "(" + Joined(choices, " | ") + ")";
  }
  return o.get_required() ? OptionForm(o) : "[" + OptionForm(o) + "]";
}

// The usage lines as pieces, the command first in each.
std::vector<std::vector<std::string>> UsagePieces(const CLI::App& app,
                                                  const std::vector<std::string>& extra) {
  std::vector<std::vector<std::string>> lines;
  for (const std::string& group : Groups(app)) {
    // Groups puts this one last, so stopping here skips nothing; its options are handled below the
    // loop.
    if (group == kRunsOfTheirOwn) break;
    std::vector<std::string> line{app.get_name()};
    // Started afresh for each line, so that a positional can appear in the usage of several
    // groups.
    std::vector<const CLI::Option*> done;
    for (const CLI::Option* o : InGroup(app, group))
      if (const std::string piece = UsagePiece(*o, done); !piece.empty()) line.push_back(piece);
    // Positionals listed under another ordinary group are needed in this form of the command too,
    // and go at the end of its line.
    for (const CLI::Option* o : Shown(app))
      if (o->get_positional() && o->get_group() != group && o->get_group() != kRunsOfTheirOwn)
        line.push_back(UsagePiece(*o, done));
    lines.push_back(line);
  }
  // An extra line is a single piece, which stands in the command's place and is therefore never
  // wrapped.
  for (const std::string& text : extra) lines.push_back({text});
  std::vector<std::string> flags{app.get_name()};
  for (const CLI::Option* o : InGroup(app, kRunsOfTheirOwn)) {
    // An option with a value gets a usage line to itself, while the flags share one, such as
    // "quorvix -h|--help | --version".
    if (!IsFlag(*o)) lines.push_back({app.get_name(), OptionForm(*o)});
    if (IsFlag(*o)) flags.push_back((flags.size() > 1 ? "| " : "") + OptionForm(*o));
  }
  // More than one element means that at least one flag follows the command name.
  if (flags.size() > 1) lines.push_back(flags);
  return lines;
}

// Words filled into lines of at most kWidth columns, the first after lead, the others
// after indent blanks.
std::string Filled(const std::vector<std::string>& words, const std::string& lead,
                   std::size_t indent) {
  // `line` mirrors just the current output line, to measure it. The lead may contain a line break,
  // as in HelpEntry, so only what follows the last one counts.
  std::string text = lead, line = lead.substr(lead.rfind('\n') + 1);
  bool first = true;
  for (const std::string& word : words) {
    // A line of 70 columns takes a word of 9 (70 + 1 + 9 = 80) but not one of 10. The first word
    // of a line is written whatever its length, so an overlong word overflows rather than being
    // split.
    if (!first && line.size() + 1 + word.size() > kWidth) {
      text += "\n" + std::string(indent, ' ');
      line = std::string(indent, ' ');
      first = true;
    }
    const std::string piece = (first ? "" : " ") + word;
    text += piece;
    line += piece;
    first = false;
  }
  return text + "\n";
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  // The added blank ends the last word, which would otherwise be lost. Runs of blanks yield no
  // empty words.
  for (const char c : text + " ") {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

std::vector<std::string> Paragraphs(const std::string& text) {
  std::vector<std::string> paragraphs;
  std::size_t start = 0;
  while (start < text.size()) {
    // When no line break is left, find returns npos and min turns it into the end of the text.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    // Blank lines are dropped: "a\n\nb" gives two paragraphs.
    if (end > start) paragraphs.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return paragraphs;
}

// What the help says of an option: its description and its default.
std::string Description(const CLI::Option& o) {
  const std::string fallback = o.get_default_str();
  return o.get_description() + (fallback.empty() ? "" : " (default: " + fallback + ")");
}

// The left column of an option's help entry: "-h, --help", "--keys FILE", "DATA".
std::string EntryName(const CLI::Option& o) {
  if (o.get_positional()) return PositionalName(o);
  const std::string names = Joined(Names(o), ", ");
  return IsFlag(o) ? names : names + " " + o.get_type_name();
}

std::string HelpEntry(const CLI::Option& o) {
  std::string lead = "  " + EntryName(o);
  // At least two blanks must separate the columns: a lead of 22 characters still fits beside its
  // description, one of 23 puts the description on the next line.
  if (lead.size() + 2 > kDescriptionColumn) {
    lead += "\n" + std::string(kDescriptionColumn, ' ');
  } else {
    lead += std::string(kDescriptionColumn - lead.size(), ' ');
  }
  return Filled(Words(Description(o)), lead, kDescriptionColumn);
}

std::string ParagraphsText(const std::string& text) {
  std::string out;
  for (const std::string& p : Paragraphs(text)) out += Filled(Words(p), "", 0);
  return out;
}

// Roff: a backslash as \e, the dashes of a word that begins with one as minus signs (so
// that options copy as typed) and a leading dot or quote kept from reading as a request.
std::string RoffText(const std::string& text) {
  std::string out;
  bool dashWord = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A word starts at the beginning of the text or after a blank, bracket, bar or quote. Thus
    // both dashes of "--keys" are escaped, while the one in "run-length" stays a hyphen.
    if (i == 0 || text[i - 1] == ' ' || text[i - 1] == '(' || text[i - 1] == '[' ||
        text[i - 1] == '|' || text[i - 1] == '"')
      dashWord = c == '-';
    if (c == ' ') dashWord = false;
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && dashWord) {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // The zero-width \& keeps the character from being first on the line without showing anything.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

// A usage piece in roff: option names bold, value names italic, brackets and bars plain,
// kept on one line.
std::string RoffPiece(const std::string& piece) {
  std::string out, run;
  // Closes the name collected so far. Its first character decides the font: a dash means an
  // option, anything else a value or positional.
  const auto flush = [&] {
    if (run.empty()) return;
    out += (run[0] == '-' ? "\\fB" : "\\fI") + RoffText(run) + "\\fR";
    run.clear();
  };
  for (const char c : piece) {
    if (c == '[' || c == ']' || c == '(' || c == ')' || c == '|' || c == ' ') {
      flush();
      out += c == ' ' ? "\\ " : std::string(1, c);
    } else {
      run += c;
    }
  }
  flush();
  return out;
}

std::string RoffParagraphs(const std::string& text) {
  std::string out;
  for (const std::string& p : Paragraphs(text)) out += ".PP\n" + RoffText(p) + "\n";
  return out;
}

std::string RoffSynopsis(const CLI::App& app) {
  std::string out;
  for (const auto& line : UsagePieces(app, {})) {
    // The quotes keep a command of two words, such as "quorvix fit", one argument of the macro.
    out += ".SY \"" + line[0] + "\"\n";
    std::vector<std::string> rest;
    // A piece that ends in a period ("DATA...") gets a zero-width \& so that roff does not
    // take it for the end of a sentence.
    for (std::size_t i = 1; i < line.size(); ++i)
      rest.push_back(RoffPiece(line[i]) + (line[i].back() == '.' ? "\\&" : ""));
    // Each piece stands on its own source line, which roff fills, so breaks fall between pieces
    // and not within them.
    out += Joined(rest, "\n") + "\n.YS\n";
  }
  return out;
}

std::string RoffEntry(const CLI::Option& o) {
  std::vector<std::string> names;
  for (const std::string& n : Names(o)) names.push_back("\\fB" + RoffText(n) + "\\fR");
  std::string tag =
      o.get_positional() ? "\\fI" + RoffText(PositionalName(o)) + "\\fR" : Joined(names, ", ");
  if (!o.get_positional() && !IsFlag(o)) tag += " " + RoffPiece(o.get_type_name());
  // .TP takes the line after it as the tag and indents what follows, so the tag must stay on one
  // line.
  return ".TP\n" + tag + "\n" + RoffText(Description(o)) + "\n";
}

std::string RoffOptions(const CLI::App& app, const std::string& heading) {
  std::string out;
  for (const std::string& group : Groups(app)) {
    out += heading + " \"" + group + "\"\n";
    for (const CLI::Option* o : InGroup(app, group)) out += RoffEntry(*o);
  }
  return out;
}

std::string Upper(std::string text) {
  // toupper is undefined for negative values other than EOF, which a plain char may hold; hence
  // the cast.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string OptionForm(const CLI::Option& o) {
  if (o.get_positional()) return PositionalName(o);
  if (IsFlag(o)) return Joined(Names(o), "|");
  // An option with a value is shown by its first long name, so it must have one.
  return "--" + o.get_lnames().front() + " " + o.get_type_name();
}

std::string UsageText(const CLI::App& app, const std::vector<std::string>& extra) {
  std::string text;
  for (const auto& line : UsagePieces(app, extra)) {
    const std::string lead = text.empty() ? kUsageLead : std::string(kUsageLead.size(), ' ');
    // The command name is kept out of the words to be filled, so a blank inside it is never a
    // place to break.
    const std::vector<std::string> words(line.begin() + 1, line.end());
    // Further lines align under the first piece: for "usage: quorvix " the indent is 7 + 7 + 1 =
    // 15. Later usage lines start with 7 blanks in place of "usage: ".
    text += Filled(words, lead + line[0] + (words.empty() ? "" : " "),
                   lead.size() + line[0].size() + 1);
  }
  return text;
}

std::string BriefUsage(const CLI::App& app) {
  std::string text = app.get_name();
  for (const CLI::Option* o : Shown(app))
    if (o->get_positional() && o->get_required()) text += " " + OptionForm(*o);
  return text + " [options]";
}

std::string HelpText(const CLI::App& app, const std::vector<std::string>& extraUsage) {
  // The description is filled from column 0, paragraph by paragraph, so line breaks in it start
  // new paragraphs.
  std::string text = UsageText(app, extraUsage) + "\n" + ParagraphsText(app.get_description());
  for (const std::string& group : Groups(app)) {
    text += "\n" + group + ":\n";
    for (const CLI::Option* o : InGroup(app, group)) text += HelpEntry(*o);
  }
  const std::string footer = app.get_footer();
  return footer.empty() ? text : text + "\n" + ParagraphsText(footer);
}

std::string ManPage(const std::vector<const CLI::App*>& tables, const std::string& summary,
                    const std::string& version) {
  // The first table is the program's own and gives the page its name, so the list must not be
  // empty.
  const CLI::App& program = *tables.front();
  // .nh and .ad l turn off hyphenation and justification, so that option names are neither split
  // nor spread out.
  std::string page = ".TH " + Upper(program.get_name()) + " 1 \"\" \"" + program.get_name() + " " +
                     version + "\" \"User Commands\"\n.nh\n.ad l\n.SH NAME\n" +
                     RoffText(program.get_name() + " - " + summary) + "\n.SH SYNOPSIS\n";
  for (const CLI::App* table : tables) page += RoffSynopsis(*table);
  page += ".SH DESCRIPTION\n" + RoffParagraphs(program.get_description()) + ".SH OPTIONS\n" +
          RoffOptions(program, ".SS") + RoffParagraphs(program.get_footer());
  // Starts at 1, as the program's own description and options are already written; each further
  // command gets its own section, with its option groups as subsections.
  for (std::size_t i = 1; i < tables.size(); ++i) {
    page += ".SH \"" + Upper(tables[i]->get_name()) + "\"\n" +
            RoffParagraphs(tables[i]->get_description()) + RoffOptions(*tables[i], ".SS") +
            RoffParagraphs(tables[i]->get_footer());
  }
  return page;
}
