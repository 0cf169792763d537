/*
 * Merges the two bytes of an extended key into one code.
 */
#include "ui/keys.h"

#include "platform/services.h"

Byte ReadKeyCode() {
  const Byte c = ReadChar();
  if (c != 0) return c;
  return ExtendedKeyCode(ReadChar());
}
