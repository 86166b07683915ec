/*
 * Turns marked-up text into elements with a style record each. ParseMarkup walks the source: at
 * each '<' it lets FVessaRichTextReader::ReadTag try a tag, and whatever is refused is read as
 * ordinary text. ReadTagForm changes the reader's stacks, RewriteStyle rebuilds the running style
 * from them, and ApplyOpenTagStyles lays the custom styles of open spans over a copy. Sizes and
 * scripts from both sources are merged by priority in ResolveSizeModifiers. The stacks live on in
 * RichTextState and ParseMarkup does not empty them, so ResetRichTextState has to come before an
 * unrelated text.
 */
#include "Text/VessaRichTextReader.h"

#include "Core/VessaEmojiProperties.h"
#include "Text/VessaTextEditMode.h"
#include "Text/VessaTextElementRead.h"
#include "Text/VessaTextLayoutContext.h"

#include <cmath>

namespace
{
// Longer names are refused before an FName is built from them.
constexpr int32 MaxNameLength = 1023;

// The text at Position starts with Literal, exactly.
bool StartsWith(const TCHAR* Text, int32 End, int32 Position, const char* Literal)
{
	// The bound is tested before the character is read, so a literal cut off by End fails without
	// reading past it.
	for (int32 I = 0; Literal[I]; ++I)
	{
		if (Position + I >= End || Text[Position + I] != TCHAR(Literal[I]))
		{
			return false;
		}
	}
	return true;
}

int32 LiteralLength(const char* Literal)
{
	int32 N = 0;
	while (Literal[N])
	{
		++N;
	}
	return N;
}

TCHAR ToLowerAscii(TCHAR C)
{
	return (C >= 'A' && C <= 'Z') ? TCHAR(C - 'A' + 'a') : C;
}

// Only the text is lowered, so Literal must be given in lower case.
bool StartsWithIgnoringCase(const TCHAR* Text, int32 End, int32 Position, const char* Literal)
{
	for (int32 I = 0; Literal[I]; ++I)
	{
		if (Position + I >= End || ToLowerAscii(Text[Position + I]) != TCHAR(Literal[I]))
		{
			return false;
		}
	}
	return true;
}

bool EqualsIgnoringCase(const TCHAR* Text, int32 Count, const char* Literal)
{
	// The length test comes first because a prefix match alone would accept "redder" for "red".
	return LiteralLength(Literal) == Count && StartsWithIgnoringCase(Text, Count, 0, Literal);
}

int32 HexValue(TCHAR C)
{
	if (C >= '0' && C <= '9')
	{
		return C - '0';
	}
	if (C >= 'a' && C <= 'f')
	{
		return C - 'a' + 10;
	}
	if (C >= 'A' && C <= 'F')
	{
		return C - 'A' + 10;
	}
	// Callers test for a negative result to reject a character that is not a hex digit.
	return -1;
}

// A tag value runs to the first '>' and holds no tab, line feed, space or '<'; OutEnd is the
// index of that '>'.
bool FindValueEnd(const TCHAR* Text, int32 End, int32 Start, int32& OutEnd)
{
	for (int32 I = Start; I < End; ++I)
	{
		const TCHAR C = Text[I];
		if (C == '>')
		{
			OutEnd = I;
			// An empty value such as "<size=>" fails, so callers may read the character at Start
			// without a further test.
			return I > Start;
		}
		if (C == '\t' || C == '\n' || C == ' ' || C == '<')
		{
			return false;
		}
	}
	return false;
}

// Halves round upwards; the channel range is 0..255.
uint8 ToChannel(float Value)
{
	// Clamping comes before the cast, since converting an out-of-range float to uint8 is undefined
	// in C++. 127.5 becomes 128, and 300 becomes 255.
	return uint8(FMath::Clamp(std::floor(Value + 0.5f), 0.f, 255.f));
}

bool ContainsDot(const TCHAR* Characters, int32 Count)
{
	for (int32 I = 0; I < Count; ++I)
	{
		if (Characters[I] == '.')
		{
			return true;
		}
	}
	return false;
}

struct FNamedColor
{
	const char* Name;
	uint8 R, G, B;
};

// Names must be lower case, as EqualsIgnoringCase lowers only the text. Here "green" is the same
// full green as "lime", not the darker CSS green.
constexpr FNamedColor RichTextNamedColors[] = {
	{"black", 0, 0, 0},
	{"white", 255, 255, 255},
	{"gray", 128, 128, 128},
	{"grey", 128, 128, 128},
	{"silver", 192, 192, 192},
	{"red", 255, 0, 0},
	{"green", 0, 255, 0},
	{"lime", 0, 255, 0},
	{"blue", 0, 0, 255},
	{"orange", 255, 165, 0},
	{"purple", 128, 0, 128},
	{"yellow", 255, 255, 0},
	{"cyan", 0, 255, 255},
	{"aqua", 0, 255, 255},
	{"magenta", 255, 0, 255},
	{"fuchsia", 255, 0, 255},
	{"maroon", 128, 0, 0},
	{"navy", 0, 0, 128},
	{"olive", 128, 128, 0},
	{"teal", 0, 128, 128},
	{"pink", 255, 192, 203},
	{"brown", 165, 42, 42},
	{"gold", 255, 215, 0},
};

bool FindNamedColor(const TCHAR* Text, int32 Count, FColor& OutColor)
{
	for (const FNamedColor& Named : RichTextNamedColors)
	{
		if (EqualsIgnoringCase(Text, Count, Named.Name))
		{
			OutColor = FColor(Named.R, Named.G, Named.B, 255);
			return true;
		}
	}
	return false;
}

bool IsLanguageCharacter(TCHAR C)
{
	return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '-' || C == '_';
}

// Zero stands for "no tag open" in the priority fields that RewriteStyle fills.
int32 Top(const TArray<int32>& Stack)
{
	return Stack.IsEmpty() ? 0 : Stack.Last();
}

void RemoveFirst(TArray<FName>& Names, FName Name)
{
	const int32 Index = Names.IndexOfByKey(Name);
	if (Index != INDEX_NONE)
	{
		Names.RemoveAt(Index);
	}
}
} // namespace

namespace VessaUI
{
// Empties each stack together with its priority list. The two run in parallel, so clearing only
// one would pair later tags with stale priorities. The base size, base colour and base flags are
// left alone.
void ResetRichTextState(FVessaRichTextReader& State)
{
	State.BoldDepth = State.ItalicDepth = State.UnderlineDepth = State.StrikethroughDepth = 0;
	State.SizeStack.Reset();
	State.ColorStack.Reset();
	State.ScriptStack.Reset();
	State.OpenTagNames.Reset();
	State.HyperlinkStack.Reset();
	State.LanguageStack.Reset();
	State.PaintStack.Reset();
	State.PriorityCounter = 0;
	State.BoldPriorities.Reset();
	State.ItalicPriorities.Reset();
	State.UnderlinePriorities.Reset();
	State.StrikethroughPriorities.Reset();
	State.SizePriorities.Reset();
	State.ColorPriorities.Reset();
	State.ScriptPriorities.Reset();
	State.PaintPriorities.Reset();
	State.ClearImage();
}

// Looks only in the name table; "transparent" and the hex forms are known to ReadColorValue alone.
bool FindRichTextNamedColor(const FString& Name, FColor& OutColor)
{
	return FindNamedColor(*Name, Name.Len(), OutColor);
}

// Reads an optional sign, digits and at most one dot; exponents, spaces and units fail. OutValue
// is written only on success, so a caller's default survives a refusal.
bool ParseMarkupNumber(const TCHAR* Characters, int32 Count, float& OutValue)
{
	if (!Characters || Count <= 0)
	{
		return false;
	}
	int32 I = 0;
	bool bNegative = false;
	if (Characters[0] == '+' || Characters[0] == '-')
	{
		bNegative = Characters[0] == '-';
		I = 1;
	}
	double Value = 0.0;
	// Zero means that no dot has been seen yet; after the dot it is the weight of the next digit.
	// "1.25" goes 1, then 1 + 2 * 0.1, then 1.2 + 5 * 0.01.
	double Scale = 0.0;
	for (; I < Count; ++I)
	{
		const TCHAR C = Characters[I];
		if (C == '.')
		{
			if (Scale != 0.0)
			{
				return false;
			}
			Scale = 0.1;
		}
		else if (C >= '0' && C <= '9')
		{
			if (Scale == 0.0)
			{
				Value = Value * 10.0 + (C - '0');
			}
			else
			{
				Value += (C - '0') * Scale;
				Scale *= 0.1;
			}
		}
		else
		{
			return false;
		}
	}
	OutValue = float(bNegative ? -Value : Value);
	return true;
}

// Reads a name up to '>' and returns the index of that '>' in OutEnd. FName compares without
// regard to case, so names differing only in case count as the same tag.
bool ReadTagName(const TCHAR* Text, int32 End, int32 Start, int32& OutEnd, FName& OutName)
{
	int32 ValueEnd = 0;
	if (!FindValueEnd(Text, End, Start, ValueEnd) || ValueEnd - Start > MaxNameLength)
	{
		return false;
	}
	OutEnd = ValueEnd;
	OutName = FName(FString(ValueEnd - Start, Text + Start));
	return true;
}

// Reads "rgb(r,g,b)" or "rgba(r,g,b,a)" directly followed by '>'. It does not use FindValueEnd,
// because spaces and tabs are allowed between the brackets.
bool ReadRgbColor(const TCHAR* Text, int32 End, int32 Start, int32& OutEnd, FColor& OutColor)
{
	int32 Channels = 0;
	int32 Position = Start;
	if (End - Start >= 5 && StartsWithIgnoringCase(Text, End, Start, "rgba("))
	{
		Channels = 4;
		Position += 5;
	}
	else if (StartsWithIgnoringCase(Text, End, Start, "rgb("))
	{
		Channels = 3;
		Position += 4;
	}
	else
	{
		return false;
	}
	int32 Close = INDEX_NONE;
	for (int32 I = Position; I < End; ++I)
	{
		const TCHAR C = Text[I];
		if (C == ')')
		{
			Close = I;
			break;
		}
		if (C == '\n' || C == '<' || C == '>')
		{
			return false;
		}
	}
	if (Close == INDEX_NONE || Close + 1 >= End || Text[Close + 1] != '>')
	{
		return false;
	}
	// Each piece is a pair of start and end indices into Text with blanks trimmed off. One slot
	// more than the four channels leaves room for the empty piece after a trailing comma.
	TArray<TPair<int32, int32>, TInlineAllocator<5>> Pieces;
	int32 PieceStart = Position;
	for (int32 I = Position; I <= Close; ++I)
	{
		if (I == Close || Text[I] == ',')
		{
			int32 A = PieceStart;
			int32 B = I;
			while (A < B && (Text[A] == ' ' || Text[A] == '\t'))
			{
				++A;
			}
			while (B > A && (Text[B - 1] == ' ' || Text[B - 1] == '\t'))
			{
				--B;
			}
			Pieces.Add({A, B});
			PieceStart = I + 1;
		}
	}
	// A comma after the last number is allowed.
	if (Pieces.Num() > 1 && Pieces.Last().Key == Pieces.Last().Value)
	{
		Pieces.Pop();
	}
	// Too few or too many numbers refuse the whole colour; an empty piece in the middle is caught
	// below by its zero length.
	if (Pieces.Num() != Channels)
	{
		return false;
	}
	float Values[4] = {0.f, 0.f, 0.f, 255.f};
	bool bAlphaFraction = false;
	for (int32 C = 0; C < Channels; ++C)
	{
		const int32 A = Pieces[C].Key;
		const int32 Count = Pieces[C].Value - A;
		if (Count == 0 || !ParseMarkupNumber(Text + A, Count, Values[C]))
		{
			return false;
		}
		// A dot in the alpha text decides its scale: "0.5" gives 127.5 and so 128, "1.0" gives
		// 255, while "1" is taken as 1 out of 255.
		bAlphaFraction = C == 3 && ContainsDot(Text + A, Count);
	}
	const float Alpha = Channels == 4 ? (bAlphaFraction ? Values[3] * 255.f : Values[3]) : 255.f;
	OutColor = FColor(ToChannel(Values[0]), ToChannel(Values[1]), ToChannel(Values[2]), ToChannel(Alpha));
	OutEnd = Close + 1;
	return true;
}

bool ReadColorValue(const TCHAR* Text, int32 End, int32 Start, int32& OutEnd, FColor& OutColor)
{
	// A malformed "rgb(" value falls through and is refused further down, since it neither starts
	// with '#' nor matches a name.
	if (ReadRgbColor(Text, End, Start, OutEnd, OutColor))
	{
		return true;
	}
	int32 ValueEnd = 0;
	if (!FindValueEnd(Text, End, Start, ValueEnd))
	{
		return false;
	}
	const TCHAR* Value = Text + Start;
	const int32 Count = ValueEnd - Start;
	if (Value[0] == '#')
	{
		const int32 Digits = Count - 1;
		// The accepted lengths are RGB and RGBA, with either one or two digits per channel.
		if (Digits != 3 && Digits != 4 && Digits != 6 && Digits != 8)
		{
			return false;
		}
		int32 Nibbles[8] = {};
		for (int32 I = 0; I < Digits; ++I)
		{
			Nibbles[I] = HexValue(Value[1 + I]);
			if (Nibbles[I] < 0)
			{
				return false;
			}
		}
		// Alpha starts opaque and is replaced only by the four and eight digit forms.
		uint8 C[4] = {0, 0, 0, 255};
		if (Digits <= 4)
		{
			for (int32 I = 0; I < Digits; ++I)
			{
				// Multiplying by 17 doubles the digit, so "#f80" equals "#ff8800": 15 becomes 255
				// and 8 becomes 136.
				C[I] = uint8(Nibbles[I] * 17);
			}
		}
		else
		{
			for (int32 I = 0; I < Digits / 2; ++I)
			{
				C[I] = uint8(Nibbles[2 * I] * 16 + Nibbles[2 * I + 1]);
			}
		}
		OutColor = FColor(C[0], C[1], C[2], C[3]);
		OutEnd = ValueEnd;
		return true;
	}
	if (EqualsIgnoringCase(Value, Count, "transparent"))
	{
		OutColor = FColor(0, 0, 0, 0);
		OutEnd = ValueEnd;
		return true;
	}
	if (FindNamedColor(Value, Count, OutColor))
	{
		OutEnd = ValueEnd;
		return true;
	}
	return false;
}

// Reads "name", then up to two numbers, then an optional alignment, closed by "/>". OutEnd is the
// index of the '/', not of the '>' as in the other readers, so the caller adds one.
bool ReadImageTag(const TCHAR* Text, int32 End, int32 Start, int32& OutEnd, FName& OutName, float& OutWidth, float& OutHeight,
	uint8& OutAlign)
{
	int32 ValueEnd = 0;
	if (!FindValueEnd(Text, End, Start, ValueEnd) || Text[ValueEnd - 1] != '/')
	{
		return false;
	}
	const int32 ContentEnd = ValueEnd - 1;
	// "icon,32,24,top/" is cut into "icon", "32", "24" and "top". The loop runs up to and
	// including ContentEnd so that the last piece is stored too.
	TArray<TPair<int32, int32>, TInlineAllocator<4>> Pieces;
	int32 PieceStart = Start;
	for (int32 I = Start; I <= ContentEnd; ++I)
	{
		if (I == ContentEnd || Text[I] == ',')
		{
			Pieces.Add({PieceStart, I});
			PieceStart = I + 1;
		}
	}
	// There is at least one piece even without a comma, because the loop always closes one at
	// ContentEnd.
	const int32 NameLength = Pieces[0].Value - Pieces[0].Key;
	if (NameLength < 1 || NameLength > MaxNameLength)
	{
		return false;
	}
	float Numbers[2] = {0.f, 0.f};
	int32 NumberCount = 0;
	uint8 Align = uint8(EVessaRichTextImageAlign::Middle);
	for (int32 P = 1; P < Pieces.Num(); ++P)
	{
		const TCHAR* Piece = Text + Pieces[P].Key;
		const int32 Count = Pieces[P].Value - Pieces[P].Key;
		if (Count == 0)
		{
			return false;
		}
		// The index found is stored as the alignment, so this order has to agree with
		// EVessaRichTextImageAlign.
		static const char* const AlignNames[] = {"middle", "baseline", "top", "bottom"};
		int32 Named = INDEX_NONE;
		for (int32 A = 0; A < 4; ++A)
		{
			if (EqualsIgnoringCase(Piece, Count, AlignNames[A]))
			{
				Named = A;
			}
		}
		if (Named != INDEX_NONE)
		{
			// An alignment is accepted only as the last piece; "icon,top,32/" is refused.
			if (P != Pieces.Num() - 1)
			{
				return false;
			}
			Align = uint8(Named);
			continue;
		}
		float Value = 0.f;
		if (NumberCount >= 2 || Piece[0] == '-' || !ParseMarkupNumber(Piece, Count, Value))
		{
			return false;
		}
		Numbers[NumberCount++] = Value;
	}
	OutName = FName(FString(NameLength, Text + Pieces[0].Key));
	// A single number is the height and leaves the width at 0: "icon,32/" gives 0 by 32,
	// "icon,32,24/" gives 32 by 24.
	OutWidth = NumberCount == 2 ? Numbers[0] : 0.f;
	OutHeight = NumberCount == 2 ? Numbers[1] : (NumberCount == 1 ? Numbers[0] : 0.f);
	OutAlign = Align;
	OutEnd = ContentEnd;
	return true;
}

// Decodes one entity at Position. On failure the outputs are untouched and ParseMarkup reads the
// '&' as a plain character.
bool DecodeEntity(const TCHAR* Text, int32 End, int32 Position, uint32& OutCodePoint, int32& OutLength)
{
	if (Position >= End || Text[Position] != '&')
	{
		return false;
	}
	int32 Semicolon = INDEX_NONE;
	// The search is bounded to ten characters between '&' and ';', so a lone '&' in long text
	// costs little.
	for (int32 I = Position + 1; I < End && I <= Position + 11; ++I)
	{
		const TCHAR C = Text[I];
		if (C == ';')
		{
			Semicolon = I;
			break;
		}
		if (C == '\t' || C == '\n' || C == ' ' || C == '&' || C == '<' || C == '>')
		{
			return false;
		}
	}
	if (Semicolon == INDEX_NONE || Semicolon == Position + 1)
	{
		return false;
	}
	const TCHAR* Body = Text + Position + 1;
	const int32 Count = Semicolon - Position - 1;
	uint32 CodePoint = 0;
	if (Body[0] == '#')
	{
		const bool bHex = Count >= 2 && (Body[1] == 'x' || Body[1] == 'X');
		const int32 First = bHex ? 2 : 1;
		// Refuses "&#;" and "&#x;", which have no digits.
		if (First >= Count)
		{
			return false;
		}
		for (int32 I = First; I < Count; ++I)
		{
			const int32 Digit = bHex ? HexValue(Body[I]) : ((Body[I] >= '0' && Body[I] <= '9') ? Body[I] - '0' : -1);
			if (Digit < 0)
			{
				return false;
			}
			CodePoint = CodePoint * (bHex ? 16u : 10u) + uint32(Digit);
			// Testing after each digit keeps the value far below the uint32 limit, so it cannot
			// wrap round into a valid code point. "&#x1F600;" grows through 0x1, 0x1F, 0x1F6 and
			// 0x1F60 to 0x1F600.
			if (CodePoint > 0x10FFFF)
			{
				return false;
			}
		}
		// Zero and the surrogate range are not characters that can stand alone in text.
		if (CodePoint == 0 || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF))
		{
			return false;
		}
	}
	else
	{
		static const TPair<const char*, uint32> Names[] = {
			{"lt", 0x3C}, {"gt", 0x3E}, {"amp", 0x26}, {"quot", 0x22}, {"apos", 0x27}, {"nbsp", 0xA0}};
		bool bFound = false;
		for (const TPair<const char*, uint32>& Name : Names)
		{
			// Entity names are matched with their case, so "&LT;" stays plain text.
			if (LiteralLength(Name.Key) == Count && StartsWith(Body, Count, 0, Name.Key))
			{
				CodePoint = Name.Value;
				bFound = true;
			}
		}
		if (!bFound)
		{
			return false;
		}
	}
	OutCodePoint = CodePoint;
	// The length counts both '&' and ';', so "&lt;" gives 4.
	OutLength = Semicolon - Position + 1;
	return true;
}

// Appends to the list without sorting it, so that ApplyOpenTagStyles can put the overrides of
// custom styles in first. Sizes are already absolute here, because ReadTagForm resolved signed
// ones when it pushed them.
void CollectSizeModifiers(const FVessaRichTextReader& Reader, TArray<FVessaRichTextSizeModifier>& InOutModifiers)
{
	for (int32 I = 0; I < Reader.SizeStack.Num(); ++I)
	{
		FVessaRichTextSizeModifier& Modifier = InOutModifiers.AddDefaulted_GetRef();
		Modifier.Priority = Reader.SizePriorities.IsValidIndex(I) ? Reader.SizePriorities[I] : 0;
		Modifier.bIsSize = true;
		Modifier.Size = Reader.SizeStack[I];
	}
	for (int32 I = 0; I < Reader.ScriptStack.Num(); ++I)
	{
		FVessaRichTextSizeModifier& Modifier = InOutModifiers.AddDefaulted_GetRef();
		Modifier.Priority = Reader.ScriptPriorities.IsValidIndex(I) ? Reader.ScriptPriorities[I] : 0;
		Modifier.Script = Reader.ScriptStack[I];
	}
}

// Applies sizes and scripts in ascending priority, each working on the result of the one before.
// Callers hand over the full list and the unscaled base size; passing an already resolved size
// would apply the modifiers twice.
void ResolveSizeModifiers(float BaseSize, TArray<FVessaRichTextSizeModifier>& InOutModifiers, FVessaTextCharStyle& InOutStyle)
{
	// A stable sort keeps the order of insertion among equal priorities, so the outcome does not
	// vary.
	InOutModifiers.StableSort([](const FVessaRichTextSizeModifier& A, const FVessaRichTextSizeModifier& B) { return A.Priority < B.Priority; });
	float X = BaseSize;
	float Offset = 0.f;
	for (const FVessaRichTextSizeModifier& Modifier : InOutModifiers)
	{
		if (Modifier.bIsSize)
		{
			// A size replaces what scripts did to X but leaves Offset. With base 30, superscript
			// then size 40 gives size 40 and offset 11; size 40 then superscript gives about 33.3
			// and 14.3.
			X = Modifier.bRelative ? X + Modifier.Size : Modifier.Size;
			InOutStyle.SizePriority = Modifier.Priority;
			continue;
		}
		switch (Modifier.Script)
		{
		case 1:
			// Offset is computed before X shrinks, so it depends on the enclosing size. From 30
			// the first superscript gives offset 11 and size 25; one nested in it adds 25 / 3 + 1
			// and ends near 20.3.
			Offset = Offset + X / 3.f + 1.f;
			X = X * 0.8333333f;
			break;
		case 2:
			// From size 30 this gives offset -7 and size 25.
			Offset = Offset - 1.f - X * 0.2f;
			X = X * 0.8333333f;
			break;
		default:
			Offset = 0.f;
			break;
		}
		InOutStyle.ScriptShift = Modifier.Script;
		InOutStyle.ScriptPriority = Modifier.Priority;
	}
	InOutStyle.BaselineOffset = Offset;
	// A relative size can push X below zero; the style never gets a negative font size.
	InOutStyle.FontSize = X > 0.f ? X : 0.f;
}
} // namespace VessaUI

bool FVessaRichTextReader::IsAllowed(EVessaUIText_RichTextTagFilterFlags Flag) const
{
	// The flag is used as an index into Permissions, not as a bit mask. Flags at or past
	// PermissionCount are refused.
	const int32 Bit = int32(Flag);
	return Bit < PermissionCount && Permissions[Bit];
}

void FVessaRichTextReader::ClearImage()
{
	ImageName = NAME_None;
	ImageWidth = 0.f;
	ImageHeight = 0.f;
	ImageAlign = 0;
}

// Consumes one tag at InOutPosition. On success the position moves just past the '>' and the style
// is rebuilt; on refusal both stay as they were, so the caller can treat the '<' as text.
bool FVessaRichTextReader::ReadTag(const TCHAR* Text, int32 End, int32& InOutPosition, FVessaTextCharStyle& InOutStyle)
{
	// Cleared before each attempt, otherwise a "<b>" after "<a=x>" would report the opening of x a
	// second time.
	LastTagEvent = 0;
	if (!Text || InOutPosition >= End || Text[InOutPosition] != '<')
	{
		return false;
	}
	int32 TagEnd = 0;
	if (!ReadTagForm(Text, End, InOutPosition, TagEnd, InOutStyle))
	{
		LastTagEvent = 0;
		return false;
	}
	RewriteStyle(InOutStyle);
	InOutPosition = TagEnd + 1;
	return true;
}

// Tries the tag forms in turn and sets OutEnd to the index of the closing '>'. Each form makes its
// checks before it touches a stack, so a refused tag leaves no trace in the reader's stacks.
// Custom names come after the built-in forms in both the opening and the closing half.
bool FVessaRichTextReader::ReadTagForm(const TCHAR* Text, int32 End, int32 Position, int32& OutEnd, FVessaTextCharStyle& InOutStyle)
{
	using EFlag = EVessaUIText_RichTextTagFilterFlags;
	struct FSwitch
	{
		const char* Open;
		const char* Close;
		EFlag Flag;
		int32* Depth;
		TArray<int32>* Priorities;
	};
	// Built on each call because the entries point at the depth counters and priority lists of
	// this reader.
	FSwitch Switches[] = {
		{"<b>", "</b>", EFlag::Bold, &BoldDepth, &BoldPriorities},
		{"<i>", "</i>", EFlag::Italic, &ItalicDepth, &ItalicPriorities},
		{"<u>", "</u>", EFlag::Underline, &UnderlineDepth, &UnderlinePriorities},
		{"<s>", "</s>", EFlag::Strikethrough, &StrikethroughDepth, &StrikethroughPriorities},
	};
	for (FSwitch& Switch : Switches)
	{
		if (StartsWith(Text, End, Position, Switch.Open))
		{
			if (!IsAllowed(Switch.Flag))
			{
				// A forbidden built-in tag is refused here and does not fall through to become a
				// custom tag named "b".
				return false;
			}
			++*Switch.Depth;
			Switch.Priorities->Add(NextPriority());
			OutEnd = Position + 2;
			return true;
		}
	}
	if (StartsWith(Text, End, Position, "<size="))
	{
		const int32 Start = Position + 6;
		int32 ValueEnd = 0;
		float Value = 0.f;
		if (!IsAllowed(EFlag::Size) || !FindValueEnd(Text, End, Start, ValueEnd) || !VessaUI::ParseMarkupNumber(Text + Start, ValueEnd - Start, Value))
		{
			return false;
		}
		// A signed size is relative to the text's own size, not to the enclosing one.
		const bool bRelative = Text[Start] == '+' || Text[Start] == '-';
		// With a base of 30, "<size=+10>" gives 40 even inside "<size=50>".
		SizeStack.Add(bRelative ? BaseSize + Value : Value);
		SizePriorities.Add(NextPriority());
		OutEnd = ValueEnd;
		return true;
	}
	if (StartsWith(Text, End, Position, "<color="))
	{
		FColor Color;
		if (!IsAllowed(EFlag::Color) || !VessaUI::ReadColorValue(Text, End, Position + 7, OutEnd, Color))
		{
			return false;
		}
		ColorStack.Add(Color);
		ColorPriorities.Add(NextPriority());
		return true;
	}
	if (StartsWith(Text, End, Position, "<sup>") || StartsWith(Text, End, Position, "<sub>"))
	{
		// The two literals differ only in their fourth character, 'p' or 'b'.
		const bool bSup = Text[Position + 3] == 'p';
		if (!IsAllowed(bSup ? EFlag::Superscript : EFlag::Subscript))
		{
			return false;
		}
		ScriptStack.Add(bSup ? 1 : 2);
		ScriptPriorities.Add(NextPriority());
		OutEnd = Position + 4;
		return true;
	}
	if (StartsWith(Text, End, Position, "<img="))
	{
		int32 SlashIndex = 0;
		FName Name;
		float Width = 0.f;
		float Height = 0.f;
		uint8 Align = 0;
		if (!IsAllowed(EFlag::Image) || !VessaUI::ReadImageTag(Text, End, Position + 5, SlashIndex, Name, Width, Height, Align))
		{
			return false;
		}
		ImageName = Name;
		ImageWidth = Width;
		ImageHeight = Height;
		ImageAlign = Align;
		OutEnd = SlashIndex + 1;
		return true;
	}
	if (StartsWith(Text, End, Position, "<a="))
	{
		FName Name;
		// Hyperlinks and custom tags share OpenTagNames. A name that is already open is refused,
		// since a closing tag is matched by name and two open ones could not be told apart.
		if (!IsAllowed(EFlag::Hyperlink) || !VessaUI::ReadTagName(Text, End, Position + 3, OutEnd, Name) || OpenTagNames.Contains(Name))
		{
			return false;
		}
		OpenTagNames.Add(Name);
		HyperlinkStack.Add(Name);
		// Event 1 opens a span and event 2 closes one; ParseMarkup acts on these values.
		SetTagEvent(1, Name, true, NextPriority());
		return true;
	}
	if (StartsWith(Text, End, Position, "<lang="))
	{
		const int32 Start = Position + 6;
		int32 I = Start;
		while (I < End && IsLanguageCharacter(Text[I]))
		{
			++I;
		}
		if (!IsAllowed(EFlag::Language) || I == Start || I - Start > MaxNameLength || I >= End || Text[I] != '>')
		{
			return false;
		}
		LanguageStack.Add(FName(FString(I - Start, Text + Start)));
		OutEnd = I;
		return true;
	}
	if (StartsWith(Text, End, Position, "<gradient="))
	{
		FName Name;
		if (!IsAllowed(EFlag::Gradient) || !VessaUI::ReadTagName(Text, End, Position + 10, OutEnd, Name))
		{
			return false;
		}
		// Unlike custom tags, gradients may be nested under the same name, because "</gradient>"
		// simply ends the innermost.
		PaintStack.Add(Name);
		PaintPriorities.Add(NextPriority());
		return true;
	}
	// Whatever opens with '<' and matched no form above is a custom tag. "<size>" without '='
	// therefore opens a tag called "size".
	if (!StartsWith(Text, End, Position, "</"))
	{
		FName Name;
		if (!IsAllowed(EFlag::CustomTag) || !VessaUI::ReadTagName(Text, End, Position + 1, OutEnd, Name) || OpenTagNames.Contains(Name))
		{
			return false;
		}
		OpenTagNames.Add(Name);
		SetTagEvent(1, Name, false, NextPriority());
		return true;
	}

	// Closing forms.
	if (StartsWith(Text, End, Position, "</a>"))
	{
		// With no hyperlink open this refuses at once, so "</a>" never closes a custom tag named
		// "a".
		if (!IsAllowed(EFlag::Hyperlink) || HyperlinkStack.IsEmpty())
		{
			return false;
		}
		const FName Name = HyperlinkStack.Pop();
		RemoveFirst(OpenTagNames, Name);
		SetTagEvent(2, Name, true, InOutStyle.TagPriority);
		OutEnd = Position + 3;
		return true;
	}
	for (FSwitch& Switch : Switches)
	{
		if (StartsWith(Text, End, Position, Switch.Close))
		{
			// As with the hyperlink closer, an unmatched "</b>" becomes text and is not offered to
			// the custom tags. This also keeps the depth from going negative.
			if (!IsAllowed(Switch.Flag) || *Switch.Depth <= 0)
			{
				return false;
			}
			--*Switch.Depth;
			if (!Switch.Priorities->IsEmpty())
			{
				Switch.Priorities->Pop();
			}
			OutEnd = Position + 3;
			return true;
		}
	}
	// These closers with nothing to close leave the text to a custom tag of the same name.
	auto PopPair = [](auto& Stack, TArray<int32>* Priorities)
	{
		Stack.Pop();
		if (Priorities && !Priorities->IsEmpty())
		{
			Priorities->Pop();
		}
	};
	if (StartsWith(Text, End, Position, "</size>") && IsAllowed(EFlag::Size) && !SizeStack.IsEmpty())
	{
		PopPair(SizeStack, &SizePriorities);
		OutEnd = Position + 6;
		return true;
	}
	if (StartsWith(Text, End, Position, "</color>") && IsAllowed(EFlag::Color) && !ColorStack.IsEmpty())
	{
		PopPair(ColorStack, &ColorPriorities);
		OutEnd = Position + 7;
		return true;
	}
	const bool bCloseSup = StartsWith(Text, End, Position, "</sup>");
	const bool bCloseSub = StartsWith(Text, End, Position, "</sub>");
	if ((bCloseSup || bCloseSub) && IsAllowed(bCloseSup ? EFlag::Superscript : EFlag::Subscript) && !ScriptStack.IsEmpty())
	{
		// Either closer ends whichever script is innermost.
		PopPair(ScriptStack, &ScriptPriorities);
		OutEnd = Position + 5;
		return true;
	}
	if (StartsWith(Text, End, Position, "</lang>") && IsAllowed(EFlag::Language) && !LanguageStack.IsEmpty())
	{
		// Languages have no priority list, hence the null.
		PopPair(LanguageStack, nullptr);
		OutEnd = Position + 6;
		return true;
	}
	if (StartsWith(Text, End, Position, "</gradient>") && IsAllowed(EFlag::Gradient) && !PaintStack.IsEmpty())
	{
		PopPair(PaintStack, &PaintPriorities);
		OutEnd = Position + 10;
		return true;
	}
	FName Name;
	// A custom closer must name an open tag but need not name the innermost one, so custom tags
	// may overlap.
	if (!IsAllowed(EFlag::CustomTag) || OpenTagNames.IsEmpty() || !VessaUI::ReadTagName(Text, End, Position + 2, OutEnd, Name)
		|| !OpenTagNames.Contains(Name))
	{
		return false;
	}
	RemoveFirst(OpenTagNames, Name);
	SetTagEvent(2, Name, false, InOutStyle.TagPriority);
	return true;
}

void FVessaRichTextReader::SetTagEvent(int32 Event, FName Name, bool bHyperlink, int32 Priority)
{
	LastTagEvent = Event;
	LastTagName = Name;
	bLastTagHyperlink = bHyperlink;
	LastTagPriority = Priority;
}

// Rebuilds the tag-driven fields from the stacks and the base values. Nothing has to be undone
// when a tag closes: the next entry down, or the base, shows through again.
void FVessaRichTextReader::RewriteStyle(FVessaTextCharStyle& InOutStyle) const
{
	InOutStyle.bBold = BoldDepth > 0 || bBaseBold;
	InOutStyle.bItalic = ItalicDepth > 0 || bBaseItalic;
	InOutStyle.bUnderline = UnderlineDepth > 0 || bBaseUnderline;
	InOutStyle.bStrikethrough = StrikethroughDepth > 0 || bBaseStrikethrough;
	// The priority is 0 when no tag is open, even if the base style is what makes the text bold.
	InOutStyle.BoldPriority = Top(BoldPriorities);
	InOutStyle.ItalicPriority = Top(ItalicPriorities);
	InOutStyle.UnderlinePriority = Top(UnderlinePriorities);
	InOutStyle.StrikethroughPriority = Top(StrikethroughPriorities);
	InOutStyle.bHasColor = !ColorStack.IsEmpty();
	InOutStyle.Color = ColorStack.IsEmpty() ? BaseColor : ColorStack.Last();
	InOutStyle.ColorPriority = Top(ColorPriorities);
	// Reset first because ResolveSizeModifiers writes a priority only for the kinds of modifier it
	// meets; a closed "<sup>" would otherwise leave its values behind.
	InOutStyle.SizePriority = 0;
	InOutStyle.ScriptPriority = 0;
	InOutStyle.ScriptShift = 0;
	InOutStyle.BaselineOffset = 0.f;
	if (!SizeStack.IsEmpty() || !ScriptStack.IsEmpty())
	{
		TArray<FVessaRichTextSizeModifier> Modifiers;
		VessaUI::CollectSizeModifiers(*this, Modifiers);
		VessaUI::ResolveSizeModifiers(BaseSize, Modifiers, InOutStyle);
	}
	else
	{
		InOutStyle.FontSize = BaseSize > 0.f ? BaseSize : 0.f;
	}
	InOutStyle.ImageName = ImageName;
	InOutStyle.ImageWidth = ImageWidth;
	InOutStyle.ImageHeight = ImageHeight;
	InOutStyle.ImageAlign = ImageAlign;
	InOutStyle.Language = LanguageStack.IsEmpty() ? FName() : LanguageStack.Last();
	InOutStyle.PaintKey = PaintStack.IsEmpty() ? FName() : PaintStack.Last();
	InOutStyle.PaintPriority = Top(PaintPriorities);
	InOutStyle.bPaintOff = 0;
	// Without a new event the old one stays, so in "<a=x><b>" the event of x outlives the "<b>"
	// and still reaches the next character.
	if (LastTagEvent != 0)
	{
		InOutStyle.TagEvent = LastTagEvent;
		InOutStyle.TagName = LastTagName;
		InOutStyle.bTagIsHyperlink = bLastTagHyperlink;
		InOutStyle.TagPriority = LastTagPriority;
	}
}

// Returns a styled copy and leaves the running style unchanged, so a custom style ends by itself
// once its span leaves OpenSpans. Hyperlink spans are looked up by name like custom ones.
FVessaTextCharStyle FVessaTextLayoutContext::ApplyOpenTagStyles(const TMap<FName, FVessaUIRichTextCustomStyleItemData>* StyleMap,
	const TArray<int32>& OpenSpans, const FVessaTextCharStyle& Style) const
{
	FVessaTextCharStyle Out = Style;
	if (!StyleMap || OpenSpans.IsEmpty())
	{
		return Out;
	}
	TArray<FVessaRichTextSizeModifier> Modifiers;
	for (const int32 SpanIndex : OpenSpans)
	{
		const FVessaRichTextTagSpan& Span = TagSpans[SpanIndex];
		if (const FVessaUIRichTextCustomStyleItemData* Item = StyleMap->Find(Span.TagName))
		{
			Item->ApplyTo(Out, Span.Priority, Span.TagName);
			Item->CollectMetricOverrides(Span.Priority, Modifiers);
		}
	}
	// Sizes need a second resolve only when a custom style contributes some. It starts again from
	// BaseSize with the tags' modifiers included, because Out.FontSize already contains those.
	if (!Modifiers.IsEmpty())
	{
		VessaUI::CollectSizeModifiers(RichTextState, Modifiers);
		VessaUI::ResolveSizeModifiers(RichTextState.BaseSize, Modifiers, Out);
	}
	return Out;
}

// Fills Elements, StyleRecords, TagSpans and ElementBits from the source text. With rich text on,
// each element gets one style record and one bit at the same index, so the three must be extended
// together. With it off, no records are made and the bits are all false.
void FVessaTextLayoutContext::ParseMarkup()
{
	Elements.Reset();
	StyleRecords.Reset();
	TagSpans.Reset();
	ElementBits.Reset();
	bEndsWithTag = false;
	const FString& Source = Params->Text;
	const TCHAR* Text = *Source;
	const int32 End = Source.Len();
	if (!Params->bRichText)
	{
		// Each element is read straight into its slot: a copy of the element just returned would
		// load it whole right after its fields were stored one by one, which the processor cannot
		// forward.
		Elements.Reserve(End);
		for (int32 Position = 0; Position < End; ++Position)
		{
			// Most plain text is lone ASCII, made here without a call into the reader.
			if (VessaTextRead::IsLoneAscii(Text, End, Position))
			{
				VessaTextEdit::EmplaceMade(Elements, [&] { return VessaTextRead::LoneAsciiElement(Text, Position); });
			}
			else
			{
				VessaTextEdit::EmplaceMade(Elements, [&] { return VessaUI::ReadTextElement(Text, End, Position); });
			}
		}
		ElementBits.Init(false, Elements.Num());
		return;
	}

	const UVessaUIRichTextCustomStyleData* StyleData = Params->RichTextCustomStyleData.Get();
	const TMap<FName, FVessaUIRichTextCustomStyleItemData>* StyleMap = StyleData ? &StyleData->DataMap : nullptr;
	// Holds indices into TagSpans rather than pointers, since adding a span may move the array.
	TArray<int32> OpenSpans;
	int32 Position = 0;
	while (Position < End)
	{
		RichTextState.ClearImage();
		// An event belongs to the run of tags just before an element; left set, it would be
		// repeated on each later character.
		BaseStyle.TagEvent = 0;
		BaseStyle.bTagIsHyperlink = false;
		const int32 RunStart = Position;
		bool bTagRead = false;
		bool bStop = false;
		// Takes a whole run of adjacent tags before one character. A refused tag ends the run, and
		// its '<' becomes that character.
		while (Position < End && Text[Position] == '<')
		{
			const int32 TagStart = Position;
			if (!RichTextState.ReadTag(Text, End, Position, BaseStyle))
			{
				break;
			}
			bTagRead = true;
			if (RichTextState.LastTagEvent == 1)
			{
				FVessaRichTextTagSpan& Span = TagSpans.AddDefaulted_GetRef();
				Span.TagName = RichTextState.LastTagName;
				Span.bHyperlink = RichTextState.bLastTagHyperlink;
				// The span starts at the next element to be added, which does not exist yet.
				Span.FirstElement = Elements.Num();
				Span.Priority = RichTextState.LastTagPriority;
				Span.OpenSourceIndex = TagStart;
				OpenSpans.Add(TagSpans.Num() - 1);
			}
			else if (RichTextState.LastTagEvent == 2)
			{
				// Searches from the innermost span outwards. A span that is never closed stays in
				// OpenSpans and keeps styling to the end of the text.
				for (int32 I = OpenSpans.Num() - 1; I >= 0; --I)
				{
					FVessaRichTextTagSpan& Span = TagSpans[OpenSpans[I]];
					if (Span.TagName == RichTextState.LastTagName)
					{
						// For "<x></x>" at the start of the text, FirstElement is 0 and
						// LastElement is -1, so an empty span has its last index before its first.
						Span.LastElement = Elements.Num() - 1;
						Span.bClosed = true;
						Span.CloseSourceIndex = TagStart;
						OpenSpans.RemoveAt(I);
						break;
					}
				}
			}
			if (!RichTextState.ImageName.IsNone())
			{
				// The placeholder stands for its tag as an entity stands for its markup: its source
				// is the tag itself, so that nothing reading an element's source reads the next
				// character's, or past the end of the text after a closing image.
				FVessaTextElement& Placeholder = Elements.AddDefaulted_GetRef();
				Placeholder.CodePoint = 0x20;
				Placeholder.SourceIndex = TagStart;
				Placeholder.SourceLength = Position - TagStart;
				Placeholder.bFromEntity = 1;
				FVessaTextCharStyle& Record = StyleRecords.Add_GetRef(ApplyOpenTagStyles(StyleMap, OpenSpans, BaseStyle));
				Record.SourceIndex = RunStart;
				ElementBits.Add(true);
				// The image belongs to its placeholder alone, not to the characters after it.
				RichTextState.ClearImage();
				BaseStyle.ImageName = NAME_None;
				BaseStyle.ImageWidth = 0.f;
				BaseStyle.ImageHeight = 0.f;
				BaseStyle.ImageAlign = 0;
			}
			if (Position >= End)
			{
				// Tags at the very end have no character to carry their style, so no element is
				// added for them; FinalStyle below still takes it.
				bEndsWithTag = true;
				bStop = true;
				break;
			}
		}
		if (bStop)
		{
			break;
		}
		FVessaTextCharStyle& Record = StyleRecords.Add_GetRef(ApplyOpenTagStyles(StyleMap, OpenSpans, BaseStyle));
		Record.SourceIndex = Position;
		// The bit records that at least one tag was read just before this element.
		ElementBits.Add(bTagRead);
		uint32 CodePoint = 0;
		int32 Length = 0;
		// Entities are decoded after the tag loop, so "&lt;b&gt;" shows as "<b>" and is never read
		// as a tag.
		if (VessaUI::DecodeEntity(Text, End, Position, CodePoint, Length))
		{
			FVessaTextElement& Element = Elements.AddDefaulted_GetRef();
			Element.CodePoint = CodePoint;
			Element.SourceIndex = Position;
			Element.SourceLength = Length;
			Element.bEmojiCluster = VessaUI::IsEmojiPresentation(CodePoint) ? 1 : 0;
			Element.bFromEntity = 1;
			Position += Length;
		}
		else
		{
			VessaTextEdit::EmplaceMade(Elements, [&] { return VessaUI::ReadTextElement(Text, End, Position); });
			++Position;
		}
	}
	// The style in force after the last character, including tags that end the text. For an empty
	// rich text it is the untouched base style with any open spans applied.
	FinalStyle = ApplyOpenTagStyles(StyleMap, OpenSpans, BaseStyle);
}
