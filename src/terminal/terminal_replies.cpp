/*
 * Builds the byte strings that ask a terminal about its graphics and turns what comes back into a
 * TerminalReplies record, from which the rendering is chosen. ParseTerminalReplies walks the input
 * once; at an ESC it hands over to TakeReply, which measures the sequence and passes its
 * parameters to the parser for that kind of answer. Bytes that belong to no recognised answer end
 * up in `other`, in their original order. No state is kept between calls.
 */
#include "terminal/terminal_replies.h"

#include <cstring>
#include <vector>

#include "terminal/sequence_number.h"

namespace {

constexpr char kEsc = 27;
constexpr std::string_view kKittyQuery = "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\";
constexpr std::string_view kKittyOk = "i=31;OK";
constexpr int kPageColors = 16;
constexpr PixelSize kDefaultSixelLimit{1000, 1000};  // xterm's maximum graphic size

// Splits at semicolons. An empty field counts as 0, so "1;;5" gives 1, 0, 5 and an empty string
// gives a single 0. Other characters are skipped.
std::vector<int> Numbers(std::string_view params) {
  std::vector<int> numbers{0};
  for (char c : params) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      numbers.back() = AppendDigit(numbers.back(), c);
    }
  }
  return numbers;
}

void TakeDeviceAttributes(TerminalReplies& replies, std::string_view params) {
  replies.deviceAttributes = true;
  ++replies.deviceAttributeAnswers;
  // The caller has checked the leading ?, which is dropped here. "?62;4;22" gives 62, 4, 22, and
  // the 4 sets sixel.
  const std::vector<int> attributes = Numbers(params.substr(1));
  for (std::size_t i = 1; i < attributes.size(); ++i) {  // the first is the terminal class
    if (attributes[i] == 4) replies.sixel = true;
  }
}

// A graphics attribute report: ? 1 ; 0 ; registers, or ? 2 ; 0 ; width ; height for the
// sixel image size (status 0 is success).
bool TakeGraphicsAttributes(TerminalReplies& replies, std::string_view params) {
  if (params.empty() || params[0] != '?') return false;
  const std::vector<int> n = Numbers(params.substr(1));
  // A failure report for item 1 or 2 is still an answer: it is consumed, so it does not pass for
  // typed keys, and the fields stay as they were.
  if (n.size() < 2 || n[1] != 0) return n.size() >= 2 && (n[0] == 1 || n[0] == 2);
  if (n[0] == 1 && n.size() == 3) {
    replies.colorRegisters = n[2];
  } else if (n[0] == 2 && n.size() == 4) {
    replies.sixelWidth = n[2], replies.sixelHeight = n[3];
  } else {
    return false;
  }
  return true;
}

// A window report: 6 ; height ; width for the cell, 4 ; height ; width for the text area.
bool TakeWindowReport(TerminalReplies& replies, std::string_view params) {
  const std::vector<int> n = Numbers(params);
  if (n.size() != 3) return false;
  if (n[0] == 6) {
    // Height comes before width: "6;16;8" is a cell 16 pixels high and 8 wide.
    replies.cellHeight = n[1], replies.cellWidth = n[2];
  } else if (n[0] == 4) {
    replies.areaHeight = n[1], replies.areaWidth = n[2];
  } else {
    return false;
  }
  return true;
}

// The length of the CSI sequence at i, 0 when it is not finished.
std::size_t CsiLength(std::string_view in, std::size_t i) {
  for (std::size_t j = i + 2; j < in.size(); ++j) {
    if (in[j] >= 0x40 && in[j] <= 0x7E) return j + 1 - i;
  }
  return 0;
}

// The length of the APC string at i up to its ESC \, 0 when it is not finished.
std::size_t ApcLength(std::string_view in, std::size_t i) {
  const std::size_t end = in.find("\033\\", i + 2);
  return end == std::string_view::npos ? 0 : end + 2 - i;
}

// True when an answer starts at i, with its full size in length. The caller guarantees a byte
// after the ESC. An unfinished or foreign sequence gives false, and the caller then keeps it byte
// by byte.
bool TakeReply(TerminalReplies& replies, std::string_view in, std::size_t i, std::size_t& length) {
  if (in[i + 1] == '[' && (length = CsiLength(in, i)) > 0) {
    const std::string_view params = in.substr(i + 2, length - 3);
    const char final = in[i + length - 1];
    if (final == 'c' && !params.empty() && params[0] == '?') {
      TakeDeviceAttributes(replies, params);
      return true;
    }
    if (final == 'S') return TakeGraphicsAttributes(replies, params);
    return final == 't' && TakeWindowReport(replies, params);
  }
  if (in[i + 1] == '_' && (length = ApcLength(in, i)) > 0) {
    const std::string_view body = in.substr(i + 2, length - 4);
    if (!body.starts_with("G")) return false;
    // An OK that arrives after the device attributes does not count, since the query image was
    // sent before them.
    if (body.find(kKittyOk) != std::string_view::npos && !replies.deviceAttributes) {
      replies.kitty = true;
    }
    return true;
  }
  return false;
}

}  // namespace

std::string GraphicsQueries(bool withKitty) {
  std::string queries = withKitty ? std::string(kKittyQuery) : std::string();
  return queries + "\033[16t\033[14t\033[c";
}

std::string SixelQueries() { return "\033[?1;1;0S\033[?2;1;0S\033[?1;1S\033[?2;1S\033[c"; }

bool InsideMultiplexer(const char* term, const char* tmux, const char* sty) {
  // A variable that is set but empty counts as unset.
  if ((tmux && *tmux) || (sty && *sty)) return true;
  const std::string_view name = term ? term : "";
  return name.starts_with("screen") || name.starts_with("tmux");
}

PixelSize SixelLimit(const TerminalReplies& replies) {
  if (replies.sixelWidth > 0 && replies.sixelHeight > 0) {
    return {replies.sixelWidth, replies.sixelHeight};
  }
  return kDefaultSixelLimit;
}

TerminalReplies ParseTerminalReplies(std::string_view bytes) {
  TerminalReplies replies;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t length = 0;
    // An arrow key such as ESC [ A is refused by TakeReply, so its three bytes go to `other` one
    // at a time.
    if (bytes[i] == kEsc && i + 1 < bytes.size() && TakeReply(replies, bytes, i, length)) {
      i += length;
    } else {
      replies.other += bytes[i++];
    }
  }
  return replies;
}

GraphicsRendering ChooseRendering(const char* forced, const TerminalReplies& replies) {
  // A forced choice wins even when the replies do not list that protocol.
  if (forced && std::strcmp(forced, "blocks") == 0) return GraphicsRendering::Blocks;
  if (forced && std::strcmp(forced, "sixel") == 0) return GraphicsRendering::Sixel;
  if (forced && std::strcmp(forced, "kitty") == 0) return GraphicsRendering::Kitty;
  if (replies.kitty) return GraphicsRendering::Kitty;
  // 0 registers means the terminal did not tell, which does not rule sixel out; a reported 8
  // would.
  if (replies.sixel && (replies.colorRegisters == 0 || replies.colorRegisters >= kPageColors)) {
    return GraphicsRendering::Sixel;
  }
  return GraphicsRendering::Blocks;
}
