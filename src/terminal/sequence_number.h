// Decimal parameters of terminal sequences (key reports, replies) read digit by digit.
// A terminal or a pasted text may send any number of digits; the value stops growing at
// kMaxSequenceNumber instead of overflowing, which no real parameter reaches.
#pragma once

constexpr int kMaxSequenceNumber = 999999;

// `value` with the decimal digit `digit` ('0' to '9') appended, at most kMaxSequenceNumber.
constexpr int AppendDigit(int value, char digit) {
  if (value >= kMaxSequenceNumber / 10) return kMaxSequenceNumber;
  return value * 10 + (digit - '0');
}
