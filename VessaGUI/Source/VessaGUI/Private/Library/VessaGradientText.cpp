// The reader of the gradient's text form: CSS-like gradient functions, one fault reported per
// text with the position of the piece at fault. Pure; any thread.
#include "Library/VessaGradient.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace
{
using FView = std::u16string_view;

// A piece of the text and where it starts in the text handed to the reader (code units).
struct FToken
{
	// A view into the caller's string, so a token must not outlive the text given to ParseText.
	FView Text;
	int32 Pos = 0;
};

// The first fault met, carried out of the reader.
struct FFault
{
	bool bFailed = false;
	int32 Pos = 0;
	FString Message;
};

bool IsBlank(char16_t C) { return C == 9 || C == 10 || C == 12 || C == 13 || C == 32; }
bool IsDigit(char16_t C) { return C >= u'0' && C <= u'9'; }
bool IsAsciiLetter(char16_t C) { return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z'); }
// Folds A to Z and leaves other characters as they are, so keywords match in either case without
// involving a locale.
char16_t Lower(char16_t C) { return C >= u'A' && C <= u'Z' ? static_cast<char16_t>(C + 32) : C; }

bool Same(FView A, FView B)
{
	if (A.size() != B.size()) return false;
	for (size_t I = 0; I < A.size(); ++I)
		if (Lower(A[I]) != Lower(B[I])) return false;
	return true;
}
bool StartsWith(FView A, FView Prefix) { return A.size() >= Prefix.size() && Same(A.substr(0, Prefix.size()), Prefix); }

// A view has no terminating zero, so the characters first go into a string that has one.
FString ToFString(FView V) { return FString(std::u16string(V).c_str()); }

FToken Trim(FToken T)
{
	size_t Start = 0, End = T.Text.size();
	while (Start < End && IsBlank(T.Text[Start])) ++Start;
	while (End > Start && IsBlank(T.Text[End - 1])) --End;
	// Moving Pos past the blanks cut from the front keeps fault positions true to the original
	// text.
	return {T.Text.substr(Start, End - Start), T.Pos + static_cast<int32>(Start)};
}

// Returns false so that a caller can record the fault and fail in one statement.
bool Fail(FFault& Fault, int32 Pos, FString Message)
{
	Fault.bFailed = true;
	Fault.Pos = Pos;
	Fault.Message = std::move(Message);
	return false;
}

// Numbers ---------------------------------------------------------------------------------------

// Sign, digits, an optional fraction and exponent (taken only with a digit after it), then a
// unit that is "%" or ASCII letters.
bool ParseGradientNumber(FView Text, double& OutValue, FView& OutUnit)
{
	size_t I = 0;
	if (I < Text.size() && (Text[I] == u'+' || Text[I] == u'-')) ++I;
	size_t Digits = 0;
	while (I < Text.size() && IsDigit(Text[I])) ++I, ++Digits;
	if (I + 1 < Text.size() && Text[I] == u'.' && IsDigit(Text[I + 1]))
	{
		++I;
		while (I < Text.size() && IsDigit(Text[I])) ++I, ++Digits;
	}
	if (Digits == 0) return false;
	if (I < Text.size() && (Text[I] == u'e' || Text[I] == u'E'))
	{
		size_t J = I + 1;
		if (J < Text.size() && (Text[J] == u'+' || Text[J] == u'-')) ++J;
		if (J < Text.size() && IsDigit(Text[J]))
		{
			while (J < Text.size() && IsDigit(Text[J])) ++J;
			I = J;
		}
	}
	const FView Unit = Text.substr(I);
	// This also refuses leftover text: "1.2.3" reads as 1.2 with the unit ".3", which is not made
	// of letters.
	if (!(Unit == u"%"))
	{
		for (char16_t C : Unit)
			if (!IsAsciiLetter(C)) return false;
	}
	std::string Ascii;
	// What comes before the unit is ASCII by now, so narrowing loses nothing, and strtod needs a
	// terminated string.
	for (size_t K = 0; K < I; ++K) Ascii.push_back(static_cast<char>(Text[K]));
	const double Value = std::strtod(Ascii.c_str(), nullptr);
	// An exponent that is too large, as in "1e999", reads as infinity and is refused. The outputs
	// are written on success alone.
	if (!std::isfinite(Value)) return false;
	OutValue = Value;
	OutUnit = Unit;
	return true;
}

bool ParseGradientAngle(FView Text, float& OutDegrees)
{
	double Value;
	FView Unit;
	if (!ParseGradientNumber(Text, Value, Unit)) return false;
	// Without a unit, zero is the one angle accepted, so "90" fails. With units, "0.25turn" and
	// "100grad" both give 90.
	if (Unit.empty()) { if (Value != 0.0) return false; }
	else if (Same(Unit, u"deg")) {}
	else if (Same(Unit, u"grad")) Value *= 0.9;
	else if (Same(Unit, u"rad")) Value *= 57.29577951308232;
	else if (Same(Unit, u"turn")) Value *= 360.0;
	else return false;
	const float Degrees = static_cast<float>(Value);
	// A finite double can still be too large for a float, so this is tested again after narrowing.
	if (!std::isfinite(Degrees)) return false;
	OutDegrees = Degrees;
	return true;
}

bool ParseGradientPercentage(FView Text, float& OutFraction)
{
	double Value;
	FView Unit;
	if (!ParseGradientNumber(Text, Value, Unit) || !(Unit == u"%")) return false;
	// "50%" gives 0.5. Nothing is clamped, so "-20%" and "150%" pass as -0.2 and 1.5.
	const float Fraction = static_cast<float>(Value * 0.01);
	if (!std::isfinite(Fraction)) return false;
	OutFraction = Fraction;
	return true;
}

bool ParseUnitless(FView Text, float& OutValue)
{
	double Value;
	FView Unit;
	if (!ParseGradientNumber(Text, Value, Unit) || !Unit.empty()) return false;
	const float F = static_cast<float>(Value);
	if (!std::isfinite(F)) return false;
	OutValue = F;
	return true;
}

// A unitless 0 or a percentage.
bool ParseGradientPositionValue(FView Text, float& OutValue)
{
	float Zero;
	// Zero is tried first because it needs no percent sign. "0.5" reads as a number but is not
	// zero, and then fails as a percentage.
	if (ParseUnitless(Text, Zero) && Zero == 0.f)
	{
		OutValue = 0.f;
		return true;
	}
	return ParseGradientPercentage(Text, OutValue);
}

// Colours ---------------------------------------------------------------------------------------

int32 HexDigit(char16_t C)
{
	if (IsDigit(C)) return C - u'0';
	if (C >= u'a' && C <= u'f') return C - u'a' + 10;
	if (C >= u'A' && C <= u'F') return C - u'A' + 10;
	return -1;
}

// V must lie in 0 to 255, which the callers ensure by clamping. 127.5 becomes 128.
uint8 RoundHalfUp(double V) { return static_cast<uint8>(std::floor(V + 0.5)); }

// Takes a number on the 0 to 255 scale or a percentage of 255, so "20%" gives 51. Values outside
// are clamped: 300 gives 255 and -5 gives 0.
bool ParseChannel(FView Part, uint8& Out)
{
	if (Same(Part, u"none")) { Out = 0; return true; }
	double Value;
	FView Unit;
	if (!ParseGradientNumber(Part, Value, Unit)) return false;
	if (Unit == u"%") Value *= 2.55;
	else if (!Unit.empty()) return false;
	Out = RoundHalfUp(FMath::Clamp(Value, 0.0, 255.0));
	return true;
}

// Alpha has a different scale from the channels: a bare number runs from 0 to 1, so "0.5" and
// "50%" both give 128.
bool ParseAlpha(FView Part, uint8& Out)
{
	if (Same(Part, u"none")) { Out = 0; return true; }
	double Value;
	FView Unit;
	if (!ParseGradientNumber(Part, Value, Unit)) return false;
	if (Unit == u"%") Value *= 0.01;
	else if (!Unit.empty()) return false;
	Out = RoundHalfUp(FMath::Clamp(Value, 0.0, 1.0) * 255.0);
	return true;
}

// A comma anywhere selects the comma form with three or four parts; otherwise the channels are
// split at blanks and alpha follows a slash. "rgb(255, 0, 0, 0.5)" and "rgb(255 0 0 / 50%)" give
// the same colour. Alpha is optional under either name.
std::optional<FColor> ParseFunctionalColor(FView Text)
{
	const size_t Open = Text.find(u'(');
	const FView Name = Text.substr(0, Open);
	if (!(Same(Name, u"rgb") || Same(Name, u"rgba")) || Text.back() != u')') return std::nullopt;
	// The last character is known to be the closing bracket, which lies after Open, so this length
	// cannot wrap below zero.
	const FView Inside = Text.substr(Open + 1, Text.size() - Open - 2);
	TArray<FView> Parts;
	FView AlphaPart;
	bool bHasAlpha = false;
	if (Inside.find(u',') != FView::npos)
	{
		size_t Start = 0;
		for (;;)
		{
			const size_t Comma = Inside.find(u',', Start);
			Parts.Add(Trim({Inside.substr(Start, Comma == FView::npos ? FView::npos : Comma - Start), 0}).Text);
			if (Comma == FView::npos) break;
			Start = Comma + 1;
		}
		if (Parts.Num() != 3 && Parts.Num() != 4) return std::nullopt;
		if (Parts.Num() == 4)
		{
			bHasAlpha = true;
			// Taking alpha off the end leaves three channels, as the code after both forms
			// expects.
			AlphaPart = Parts.Pop();
		}
	}
	else
	{
		FView Channels = Inside;
		const size_t Slash = Inside.find(u'/');
		if (Slash != FView::npos)
		{
			Channels = Inside.substr(0, Slash);
			AlphaPart = Trim({Inside.substr(Slash + 1), 0}).Text;
			if (AlphaPart.empty()) return std::nullopt;
			// Alpha has to be one word, so a second slash or a blank within it is refused.
			for (char16_t C : AlphaPart)
				if (C == u'/' || C == u' ' || C == u'\t') return std::nullopt;
			bHasAlpha = true;
		}
		size_t I = 0;
		auto IsSplit = [](char16_t C) { return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n'; };
		while (I < Channels.size())
		{
			while (I < Channels.size() && IsSplit(Channels[I])) ++I;
			const size_t Start = I;
			while (I < Channels.size() && !IsSplit(Channels[I])) ++I;
			if (I > Start) Parts.Add(Channels.substr(Start, I - Start));
		}
		if (Parts.Num() != 3) return std::nullopt;
	}
	FColor Color(0, 0, 0, 255);
	if (!ParseChannel(Parts[0], Color.R) || !ParseChannel(Parts[1], Color.G) || !ParseChannel(Parts[2], Color.B)) return std::nullopt;
	if (bHasAlpha && !ParseAlpha(AlphaPart, Color.A)) return std::nullopt;
	return Color;
}

struct FNamedColor
{
	const char16_t* Name;
	uint8 R, G, B;
};
constexpr FNamedColor NamedColors[] = {
	{u"black", 0, 0, 0}, {u"silver", 192, 192, 192}, {u"gray", 128, 128, 128}, {u"grey", 128, 128, 128},
	{u"white", 255, 255, 255}, {u"maroon", 128, 0, 0}, {u"red", 255, 0, 0}, {u"purple", 128, 0, 128},
	{u"fuchsia", 255, 0, 255}, {u"magenta", 255, 0, 255}, {u"green", 0, 128, 0}, {u"lime", 0, 255, 0},
	{u"olive", 128, 128, 0}, {u"yellow", 255, 255, 0}, {u"navy", 0, 0, 128}, {u"blue", 0, 0, 255},
	{u"teal", 0, 128, 128}, {u"aqua", 0, 255, 255}, {u"cyan", 0, 255, 255}, {u"orange", 255, 165, 0},
	{u"pink", 255, 192, 203}, {u"brown", 165, 42, 42}, {u"gold", 255, 215, 0},
};

// Answers with an empty result and records no fault, because ParseGradientFunction also uses it to
// ask whether a word is a colour at all. The form is chosen by shape: a leading #, then a bracket,
// then a name.
std::optional<FColor> ParseGradientColor(FView Text)
{
	if (Text.empty()) return std::nullopt;
	if (Text[0] == u'#')
	{
		const FView Hex = Text.substr(1);
		const size_t N = Hex.size();
		if (N != 3 && N != 4 && N != 6 && N != 8) return std::nullopt;
		uint8 Channels[4] = {0, 0, 0, 255};
		// All digits are checked before any conversion, so the -1 from HexDigit never enters the
		// arithmetic.
		for (size_t I = 0; I < N; ++I)
			if (HexDigit(Hex[I]) < 0) return std::nullopt;
		const bool bShort = N <= 4;
		const size_t Count = bShort ? N : N / 2;
		for (size_t C = 0; C < Count; ++C)
		{
			// A short digit stands for itself twice, which is the digit times 17: "#f80" gives
			// 255, 136, 0. A fourth digit or pair is alpha, so "#ff000080" has alpha 128.
			Channels[C] = bShort ? static_cast<uint8>(HexDigit(Hex[C]) * 17)
				: static_cast<uint8>(HexDigit(Hex[2 * C]) * 16 + HexDigit(Hex[2 * C + 1]));
		}
		return FColor(Channels[0], Channels[1], Channels[2], Channels[3]);
	}
	if (Text.find(u'(') != FView::npos) return ParseFunctionalColor(Text);
	if (Same(Text, u"transparent")) return FColor(0, 0, 0, 0);
	for (const FNamedColor& Named : NamedColors)
		if (Same(Text, Named.Name)) return FColor(Named.R, Named.G, Named.B, 255);
	return std::nullopt;
}

// Splitting -------------------------------------------------------------------------------------

// Runs of non-blank characters; blanks inside brackets do not end a word.
TArray<FToken> SplitGradientWords(FToken Arg)
{
	TArray<FToken> Words;
	const FView T = Arg.Text;
	size_t I = 0;
	while (I < T.size())
	{
		while (I < T.size() && IsBlank(T[I])) ++I;
		if (I >= T.size()) break;
		const size_t Start = I;
		int32 Depth = 0;
		// "rgb(255 0 0) 20%" gives two words, since the blanks inside the brackets are met at
		// depth 1.
		while (I < T.size() && (Depth > 0 || !IsBlank(T[I])))
		{
			if (T[I] == u'(') ++Depth;
			else if (T[I] == u')' && Depth > 0) --Depth;
			++I;
		}
		Words.Add({T.substr(Start, I - Start), Arg.Pos + static_cast<int32>(Start)});
	}
	return Words;
}

// Splits at commas outside brackets, so those in "rgb(1,2,3)" stay within their argument. Blank
// text gives no arguments and still succeeds.
bool SplitGradientArguments(FToken Inside, TArray<FToken>& OutArgs, FFault& Fault)
{
	if (Trim(Inside).Text.empty()) return true;
	const FView T = Inside.Text;
	int32 Depth = 0;
	size_t Start = 0;
	// Going one step past the end sends the last argument, which no comma follows, through the
	// same code as the others.
	for (size_t I = 0; I <= T.size(); ++I)
	{
		if (I < T.size())
		{
			if (T[I] == u'(') ++Depth;
			else if (T[I] == u')') --Depth;
			if (T[I] != u',' || Depth != 0) continue;
		}
		const FToken Piece = Trim({T.substr(Start, I - Start), Inside.Pos + static_cast<int32>(Start)});
		// For "red,,blue" the fault points at the second comma, where the missing argument would
		// begin.
		if (Piece.Text.empty()) return Fail(Fault, Piece.Pos, TEXT("an empty argument -- two commas in a row, or one at an end"));
		OutArgs.Add(Piece);
		Start = I + 1;
	}
	return true;
}

// Settings --------------------------------------------------------------------------------------

enum class EAxis : uint8 { Horizontal, Vertical, Either };

// Value is a fraction of the box, measured from the left or the top. Either marks the centre,
// which fits both axes and takes no offset.
struct FPlace
{
	EAxis Axis;
	float Value;
	bool bTakesOffset;
};

std::optional<FPlace> PositionKeyword(FView W)
{
	if (Same(W, u"left")) return FPlace{EAxis::Horizontal, 0.f, true};
	if (Same(W, u"right")) return FPlace{EAxis::Horizontal, 1.f, true};
	if (Same(W, u"top")) return FPlace{EAxis::Vertical, 0.f, true};
	if (Same(W, u"bottom")) return FPlace{EAxis::Vertical, 1.f, true};
	if (Same(W, u"center")) return FPlace{EAxis::Either, 0.5f, false};
	return std::nullopt;
}

bool IsPositionWord(FView W)
{
	float V;
	return PositionKeyword(W).has_value() || ParseGradientPositionValue(W, V);
}

// Two places by their axes: a vertical one first and a horizontal second are swapped, the
// centre takes whichever axis is left; two of one axis fail.
bool PlaceTwo(const FPlace& A, const FPlace& B, FVector2f& Out)
{
	if (A.Axis != EAxis::Either && A.Axis == B.Axis) return false;
	// For "top right" A is vertical, so B supplies the horizontal value and the result is (1, 0).
	const bool bAFirst = A.Axis == EAxis::Horizontal || B.Axis == EAxis::Vertical;
	const FPlace& H = bAFirst ? A : B;
	const FPlace& V = bAFirst ? B : A;
	Out = FVector2f(H.Value, V.Value);
	return true;
}

// The number of words selects the form. A single word sets its own axis and centres the other:
// "top" gives (0.5, 0) and "30%" gives (0.3, 0.5).
bool ParseGradientPosition(const TArray<FToken>& Words, FVector2f& Out)
{
	const int32 N = Words.Num();
	float Value0 = 0.f, Value1 = 0.f;
	if (N == 1)
	{
		if (const std::optional<FPlace> K = PositionKeyword(Words[0].Text))
		{
			Out = K->Axis == EAxis::Vertical ? FVector2f(0.5f, K->Value) : FVector2f(K->Value, 0.5f);
			return true;
		}
		if (!ParseGradientPositionValue(Words[0].Text, Value0)) return false;
		Out = FVector2f(Value0, 0.5f);
		return true;
	}
	if (N == 2)
	{
		const std::optional<FPlace> K0 = PositionKeyword(Words[0].Text);
		const std::optional<FPlace> K1 = PositionKeyword(Words[1].Text);
		// Two keywords may come in either order, but a keyword paired with a percentage must be
		// horizontal first: "left 20%" gives (0, 0.2), while "top 20%" and "20% left" fail.
		if (K0 && K1) return PlaceTwo(*K0, *K1, Out);
		if (K0 && ParseGradientPositionValue(Words[1].Text, Value1))
		{
			if (K0->Axis == EAxis::Vertical) return false;
			Out = FVector2f(K0->Value, Value1);
			return true;
		}
		if (K1 && ParseGradientPositionValue(Words[0].Text, Value0))
		{
			if (K1->Axis == EAxis::Horizontal) return false;
			Out = FVector2f(Value0, K1->Value);
			return true;
		}
		if (!K0 && !K1 && ParseGradientPositionValue(Words[0].Text, Value0) && ParseGradientPositionValue(Words[1].Text, Value1))
		{
			Out = FVector2f(Value0, Value1);
			return true;
		}
		return false;
	}
	if (N == 3 || N == 4)
	{
		// Three or four words make two groups, each a keyword with an optional offset from that
		// edge. "right 10% bottom 20%" gives (0.9, 0.8).
		FPlace Groups[2];
		int32 NumGroups = 0;
		int32 I = 0;
		while (I < N)
		{
			std::optional<FPlace> K = PositionKeyword(Words[I].Text);
			// Testing NumGroups here keeps a third group from being written past the array.
			if (!K || NumGroups == 2) return false;
			++I;
			float Offset;
			if (I < N && K->bTakesOffset && !PositionKeyword(Words[I].Text) && ParseGradientPositionValue(Words[I].Text, Offset))
			{
				// From left or top the offset is the position itself; from right or bottom it is
				// taken off 1.
				K->Value = K->Value == 0.f ? Offset : 1.f - Offset;
				++I;
			}
			Groups[NumGroups++] = *K;
		}
		return NumGroups == 2 && PlaceTwo(Groups[0], Groups[1], Out);
	}
	return false;
}

bool SideAngle(FView W, EAxis& OutAxis, int32& OutSide)
{
	// Sides numbered clockwise from the top.
	if (Same(W, u"top")) { OutAxis = EAxis::Vertical; OutSide = 0; return true; }
	if (Same(W, u"right")) { OutAxis = EAxis::Horizontal; OutSide = 1; return true; }
	if (Same(W, u"bottom")) { OutAxis = EAxis::Vertical; OutSide = 2; return true; }
	if (Same(W, u"left")) { OutAxis = EAxis::Horizontal; OutSide = 3; return true; }
	return false;
}

// The angles are fixed odd multiples of 45 and do not vary with the shape of the box: top and left
// give 315, bottom and left 225.
float CornerAngle(int32 Vertical, int32 Horizontal)
{
	// Vertical 0 (top) or 2 (bottom), horizontal 1 (right) or 3 (left).
	if (Horizontal == 1) return Vertical == 0 ? 45.f : 135.f;
	return Vertical == 2 ? 225.f : 315.f;
}

// Reads the settings in any order, each at most once, and writes them straight into G. After a
// fault G may hold some of them; ParseText reads into a local gradient, so its caller does not see
// that.
bool ParseGradientSettings(const TArray<FToken>& Words, FVessaGradient& G, FFault& Fault)
{
	bool bAngle = false, bPosition = false, bSpace = false, bShape = false, bSize = false, bRadius = false, bScale = false, bOffset = false;
	// Marks a setting as given and fails the second time. 'to', 'from' and a bare angle share one
	// flag, so "45deg to top" is refused.
	auto Once = [&Fault](bool& bGiven, const FToken& At, const TCHAR* What)
	{
		if (bGiven) return Fail(Fault, At.Pos, FString::Printf(TEXT("%s is given twice"), What));
		bGiven = true;
		return true;
	};
	const int32 N = Words.Num();
	int32 I = 0;
	while (I < N)
	{
		const FToken& W = Words[I];
		const FView Text = W.Text;
		float Value = 0.f;
		if (Same(Text, u"to"))
		{
			if (!Once(bAngle, W, TEXT("the angle"))) return false;
			EAxis Axis0, Axis1;
			int32 Side0, Side1;
			if (I + 1 >= N || !SideAngle(Words[I + 1].Text, Axis0, Side0))
				return Fail(Fault, W.Pos, TEXT("'to' needs a side: top, right, bottom or left, or two of them for a corner"));
			I += 2;
			// A second side counts if it lies on the other axis, in either order: "to left top"
			// and "to top left" both give 315. In "to top bottom" the last word is left over and
			// fails as an unknown setting.
			if (I < N && SideAngle(Words[I].Text, Axis1, Side1) && Axis1 != Axis0)
			{
				G.Angle = Axis0 == EAxis::Vertical ? CornerAngle(Side0, Side1) : CornerAngle(Side1, Side0);
				++I;
			}
			else G.Angle = 90.f * static_cast<float>(Side0);
		}
		else if (Same(Text, u"from"))
		{
			if (!Once(bAngle, W, TEXT("the angle"))) return false;
			if (I + 1 >= N || !ParseGradientAngle(Words[I + 1].Text, Value))
				return Fail(Fault, W.Pos, TEXT("'from' needs an angle: deg, grad, rad or turn"));
			G.Angle = Value;
			I += 2;
		}
		else if (Same(Text, u"at"))
		{
			if (!Once(bPosition, W, TEXT("the position"))) return false;
			// Takes the position words that follow, up to four, so a bare radius has to be written
			// before 'at'. In "at 50% 50% 30%" all three go to the position, which then fails.
			TArray<FToken> Place;
			int32 J = I + 1;
			while (J < N && Place.Num() < 4 && IsPositionWord(Words[J].Text)) Place.Add(Words[J++]);
			FVector2f Centre;
			if (Place.IsEmpty() || !ParseGradientPosition(Place, Centre))
				return Fail(Fault, W.Pos, TEXT("'at' needs a position: left, center, right, top, bottom and percentages, one, two or four of them"));
			G.Center = Centre;
			I = J;
		}
		else if (Same(Text, u"in"))
		{
			if (!Once(bSpace, W, TEXT("the colour space"))) return false;
			// With no word after 'in' the view is empty, matches no name and ends in the same
			// fault.
			const FView Space = I + 1 < N ? Words[I + 1].Text : FView();
			if (Same(Space, u"srgb")) G.Interpolation = EVessaPaintInterpolation::SRGB;
			else if (Same(Space, u"srgb-linear")) G.Interpolation = EVessaPaintInterpolation::Linear;
			else if (Same(Space, u"oklab")) G.Interpolation = EVessaPaintInterpolation::Oklab;
			else
				return Fail(Fault, W.Pos,
					FString::Printf(TEXT("'in %s': the colour spaces are srgb, srgb-linear and oklab"), *ToFString(Space)));
			I += 2;
		}
		else if (Same(Text, u"circle") || Same(Text, u"ellipse"))
		{
			if (!Once(bShape, W, TEXT("the shape"))) return false;
			G.Shape = Same(Text, u"circle") ? EVessaPaintRadialShape::Circle : EVessaPaintRadialShape::Ellipse;
			++I;
		}
		else if (Same(Text, u"closest-side") || Same(Text, u"closest-corner") || Same(Text, u"farthest-side") || Same(Text, u"farthest-corner"))
		{
			if (!Once(bSize, W, TEXT("the size"))) return false;
			G.Size = Same(Text, u"closest-side") ? EVessaPaintRadialSize::ClosestSide
				: Same(Text, u"closest-corner") ? EVessaPaintRadialSize::ClosestCorner
				: Same(Text, u"farthest-side") ? EVessaPaintRadialSize::FarthestSide : EVessaPaintRadialSize::FarthestCorner;
			++I;
		}
		else if (Same(Text, u"radius"))
		{
			if (!Once(bRadius, W, TEXT("the radius"))) return false;
			if (I + 1 >= N || !ParseGradientPercentage(Words[I + 1].Text, Value))
				return Fail(Fault, W.Pos, TEXT("'radius' needs one or two percentages"));
			// This sets the numbers and leaves Size as it is, unlike the bare percentages below.
			// With one percentage, Radius.Y keeps its earlier value.
			G.Radius.X = Value;
			I += 2;
			if (I < N && ParseGradientPercentage(Words[I].Text, Value))
			{
				G.Radius.Y = Value;
				++I;
			}
		}
		else if (Same(Text, u"scale"))
		{
			if (!Once(bScale, W, TEXT("the scale"))) return false;
			if (I + 1 >= N || !ParseUnitless(Words[I + 1].Text, Value)) return Fail(Fault, W.Pos, TEXT("'scale' needs a number"));
			G.Scale = Value;
			I += 2;
		}
		else if (Same(Text, u"offset"))
		{
			if (!Once(bOffset, W, TEXT("the offset"))) return false;
			// "25%" and "0.25" both give 0.25.
			if (I + 1 >= N || !(ParseGradientPercentage(Words[I + 1].Text, Value) || ParseUnitless(Words[I + 1].Text, Value)))
				return Fail(Fault, W.Pos, TEXT("'offset' needs a percentage of the gradient's length, or a fraction of it"));
			G.Offset = Value;
			I += 2;
		}
		else if (ParseGradientAngle(Text, Value))
		{
			// A bare "0" lands here as an angle, since the percentage branch needs the sign.
			if (!Once(bAngle, W, TEXT("the angle"))) return false;
			G.Angle = Value;
			++I;
		}
		else if (ParseGradientPercentage(Text, Value))
		{
			// Bare percentages act as size and radius at once, so they claim both flags and clash
			// with a size keyword as well as with 'radius'.
			if (!Once(bSize, W, TEXT("the size")) || !Once(bRadius, W, TEXT("the radius"))) return false;
			G.Size = EVessaPaintRadialSize::Explicit;
			G.Radius.X = Value;
			++I;
			if (I < N && ParseGradientPercentage(Words[I].Text, Value))
			{
				G.Radius.Y = Value;
				++I;
			}
		}
		else
		{
			return Fail(Fault, W.Pos, FString::Printf(TEXT("'%s' is not something a gradient's first argument holds (an angle, to, from, at, in, a shape or size, a radius, scale, offset); if it is the first colour, a comma is missing before it"), *ToFString(Text)));
		}
	}
	return true;
}

// Stops -----------------------------------------------------------------------------------------

struct FRawStop
{
	FColor Color;
	std::optional<float> Position;
};

// An argument gives one stop, or two of the same colour when it has two positions: "red 10% 30%"
// puts red at 0.1 and again at 0.3.
bool ParseGradientStop(const FToken& Arg, TArray<FRawStop>& OutStops, FFault& Fault)
{
	const TArray<FToken> Words = SplitGradientWords(Arg);
	if (Words.IsEmpty()) return Fail(Fault, Arg.Pos, TEXT("an empty stop"));
	const std::optional<FColor> Color = ParseGradientColor(Words[0].Text);
	if (!Color)
	{
		float Value;
		if (Words.Num() == 1 && ParseGradientPositionValue(Words[0].Text, Value))
			return Fail(Fault, Words[0].Pos, TEXT("a position with no colour: midpoint hints are not read"));
		return Fail(Fault, Words[0].Pos,
			FString::Printf(TEXT("'%s' is not a colour (#hex, rgb(), rgba(), a CSS name or transparent)"), *ToFString(Words[0].Text)));
	}
	if (Words.Num() >= 4) return Fail(Fault, Words[3].Pos, TEXT("a stop is a colour and at most two positions"));
	if (Words.Num() == 1)
	{
		// The position stays open until ResolveGradientStopPositions can see the neighbours.
		OutStops.Add({*Color, std::nullopt});
		return true;
	}
	for (int32 I = 1; I < Words.Num(); ++I)
	{
		float Value;
		if (!ParseGradientPositionValue(Words[I].Text, Value))
			return Fail(Fault, Words[I].Pos, FString::Printf(TEXT("'%s' is not a position: stops are placed in percentages"), *ToFString(Words[I].Text)));
		OutStops.Add({*Color, Value});
	}
	return true;
}

// Stops without a position share the room between their neighbours evenly; written positions
// stay as written (evaluation raises any that go backwards).
void ResolveGradientStopPositions(TArray<FRawStop>& Stops)
{
	if (Stops.IsEmpty()) return;
	// Placing both ends first gives each open run a placed stop on either side, which is also what
	// ends the search for Next. A single open stop gets 0.
	if (!Stops[0].Position) Stops[0].Position = 0.f;
	if (!Stops.Last().Position) Stops.Last().Position = 1.f;
	float Highest = *Stops[0].Position;
	int32 I = 1;
	while (I < Stops.Num())
	{
		if (Stops[I].Position)
		{
			Highest = FMath::Max(Highest, *Stops[I].Position);
			++I;
			continue;
		}
		int32 Next = I;
		while (!Stops[Next].Position) ++Next;
		const int32 Run = Next - I;
		// Measured from the highest position so far, so a run before a stop that goes backwards
		// gets a span of 0 and not a negative one.
		const float Span = FMath::Max(*Stops[Next].Position, Highest) - Highest;
		// For 20%, two open stops and 80%, Highest is 0.2, Span 0.6 and Run 2, which places them
		// at 0.4 and 0.6.
		for (int32 K = 1; K <= Run; ++K) Stops[I + K - 1].Position = Highest + static_cast<float>(K) * Span / static_cast<float>(Run + 1);
		I = Next;
	}
}

// Checks the outer form first, one bracket pair reaching to the end, then the name, then the
// arguments. With several faults in a text, the one reported is the first in that order, not
// always the leftmost.
bool ParseGradientFunction(FToken Whole, FVessaGradient& G, FFault& Fault)
{
	const FToken T = Trim(Whole);
	if (T.Text.empty()) return Fail(Fault, 0, TEXT("there is no gradient: the text is empty"));
	if (Same(T.Text, u"none"))
	{
		G = FVessaGradient();
		G.Type = EVessaPaintType::None;
		return true;
	}
	const size_t Open = T.Text.find(u'(');
	if (Open == FView::npos)
		return Fail(Fault, T.Pos, FString::Printf(TEXT("'%s' is not a gradient: one is written as a function, linear-gradient(...)"), *ToFString(T.Text)));
	// Brackets are counted so that the end of an inner "rgb(...)" is not taken for the end of the
	// gradient.
	int32 Depth = 0;
	size_t Close = FView::npos;
	for (size_t I = Open; I < T.Text.size(); ++I)
	{
		if (T.Text[I] == u'(') ++Depth;
		else if (T.Text[I] == u')' && --Depth == 0)
		{
			Close = I;
			break;
		}
	}
	if (Close == FView::npos) return Fail(Fault, T.Pos + static_cast<int32>(Open), TEXT("this bracket is never closed"));
	if (Close + 1 != T.Text.size())
		return Fail(Fault, T.Pos + static_cast<int32>(Close) + 1, TEXT("there is more after the gradient's closing bracket"));

	const FView FullName = T.Text.substr(0, Open);
	FView Name = FullName;
	EVessaPaintSpread Spread = EVessaPaintSpread::Pad;
	// 10 and 11 are the lengths of the prefixes. At most one is cut, so a name that carries both
	// matches no kind.
	if (StartsWith(Name, u"repeating-")) { Spread = EVessaPaintSpread::Repeat; Name.remove_prefix(10); }
	else if (StartsWith(Name, u"reflecting-")) { Spread = EVessaPaintSpread::Reflect; Name.remove_prefix(11); }
	struct FKind { const char16_t* Name; EVessaPaintType Type; };
	constexpr FKind Kinds[] = {
		{u"linear-gradient", EVessaPaintType::Linear}, {u"radial-gradient", EVessaPaintType::Radial},
		{u"conic-gradient", EVessaPaintType::Conic}, {u"diamond-gradient", EVessaPaintType::Diamond},
		{u"reflected-gradient", EVessaPaintType::Reflected}, {u"corners-gradient", EVessaPaintType::Corners},
		{u"none-gradient", EVessaPaintType::None},
	};
	const FKind* Kind = nullptr;
	for (const FKind& K : Kinds)
		if (Same(Name, K.Name)) Kind = &K;
	if (!Kind)
	{
		return Fail(Fault, T.Pos, FString::Printf(TEXT("'%s' is not a gradient this reads: linear-, radial-, conic-, diamond-, reflected- or corners-gradient, each with repeating- or reflecting- before it if wanted"), *ToFString(FullName)));
	}

	G = FVessaGradient();
	G.Type = Kind->Type;
	G.Spread = Spread;
	// Set before the settings are read, so a written angle replaces it. 180 is the same as "to
	// bottom".
	G.Angle = Kind->Type == EVessaPaintType::Conic ? 0.f : 180.f;

	TArray<FToken> Args;
	const FToken Inside{T.Text.substr(Open + 1, Close - Open - 1), T.Pos + static_cast<int32>(Open) + 1};
	if (!SplitGradientArguments(Inside, Args, Fault)) return false;
	int32 FirstStop = 0;
	if (!Args.IsEmpty())
	{
		const TArray<FToken> Words = SplitGradientWords(Args[0]);
		const FView First = Words.IsEmpty() ? FView() : Words[0].Text;
		// A word that starts like a colour counts as one even when malformed, so "#12" is reported
		// as a bad colour and not as an unknown setting.
		const bool bLooksLikeColour = (!First.empty() && First[0] == u'#') || StartsWith(First, u"rgb") || ParseGradientColor(First).has_value();
		if (!bLooksLikeColour)
		{
			if (!ParseGradientSettings(Words, G, Fault)) return false;
			FirstStop = 1;
		}
	}
	// Having no stops is no fault: "linear-gradient(90deg)" succeeds with an empty list, and IsSet
	// then answers false.
	TArray<FRawStop> Raw;
	for (int32 I = FirstStop; I < Args.Num(); ++I)
		if (!ParseGradientStop(Args[I], Raw, Fault)) return false;
	ResolveGradientStopPositions(Raw);
	// Each position has a value by now, so it can be read without a test.
	for (const FRawStop& Stop : Raw) G.Stops.Add(FVessaGradientStop(*Stop.Position, Stop.Color));
	return true;
}
}

bool FVessaGradient::ParseText(const FString& Text, FVessaGradient& OutGradient, FString* OutMessage)
{
	// Reading into a separate gradient leaves OutGradient untouched on failure. The position in
	// the message counts code units from 0.
	FVessaGradient Read;
	FFault Fault;
	if (!ParseGradientFunction({FView(*Text, static_cast<size_t>(Text.Len())), 0}, Read, Fault))
	{
		if (OutMessage) *OutMessage = FString::Printf(TEXT("at character %d: %s"), Fault.Pos, *Fault.Message);
		return false;
	}
	OutGradient = std::move(Read);
	if (OutMessage) OutMessage->Empty();
	return true;
}
