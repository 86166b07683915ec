#pragma once
// The one rule that tells most elements apart without decoding, shared by the element reader
// and the plain-text parse loop, which applies it inline before it calls the reader.
#include "Text/VessaTextElement.h"

namespace VessaTextRead
{
// An ASCII character that cannot start a keycap, followed by another ASCII character or by
// nothing, is an element of its own: no selector, keycap mark or joiner can follow it.
inline bool IsLoneAscii(const TCHAR* Text, int32 Length, int32 Position)
{
	const TCHAR A = Text[Position];
	return A < 0x80 && A != '#' && A != '*' && !(A >= '0' && A <= '9') && (Position + 1 >= Length || Text[Position + 1] < 0x80);
}

inline FVessaTextElement LoneAsciiElement(const TCHAR* Text, int32 Position)
{
	FVessaTextElement Ascii;
	Ascii.CodePoint = uint32(Text[Position]);
	Ascii.SourceIndex = Position;
	Ascii.SourceLength = 1;
	return Ascii;
}
} // namespace VessaTextRead
