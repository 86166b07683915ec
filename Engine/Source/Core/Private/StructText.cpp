#include "Misc/StructText.h"

namespace
{
bool IsBlankStructText(TCHAR C) { return C == TEXT(' ') || C == TEXT('\t') || C == TEXT('\r') || C == TEXT('\n'); }
bool IsNameChar(TCHAR C)
{
	return (C >= TEXT('a') && C <= TEXT('z')) || (C >= TEXT('A') && C <= TEXT('Z')) || (C >= TEXT('0') && C <= TEXT('9')) || C == TEXT('_');
}

}

class FStructTextReaderImpl
{
public:
	FStructTextReaderImpl(const FString& InText, int32 InPosition) : Text(InText), Pos(InPosition) {}

	bool ReadValue(FStructTextValue& Out, int32 Depth)
	{
		SkipBlanks();
		if (Pos < Text.Len() && Text[Pos] == TEXT('('))
		{
			Out.Kind = FStructTextValue::EKind::Group;
			return ReadGroup(Depth, Out.Fields);
		}
		if (Pos < Text.Len() && Text[Pos] == TEXT('"'))
		{
			Out.Kind = FStructTextValue::EKind::Quoted;
			if (!ReadQuoted(Out.Text)) return false;
			SkipBlanks();
			if (Pos < Text.Len() && Text[Pos] != TEXT(',') && Text[Pos] != TEXT(')')) return Fail(TEXT("expected ',' or ')' after a quoted string"));
			return true;
		}
		Out.Kind = FStructTextValue::EKind::Text;
		return ReadPlain(Out.Text);
	}

	bool ReadGroup(int32 Depth, TArray<FStructTextField>& OutFields)
	{
		if (Depth >= FStructText::MaxDepth) return Fail(TEXT("groups nested too deeply"));
		++Pos; // '('
		SkipBlanks();
		if (Pos < Text.Len() && Text[Pos] == TEXT(')'))
		{
			++Pos;
			return true;
		}
		for (;;)
		{
			SkipBlanks();
			if (Pos >= Text.Len()) return Fail(TEXT("missing ')'"));
			// A trailing comma before ')' is tolerated.
			if (Text[Pos] == TEXT(')') && !OutFields.IsEmpty())
			{
				++Pos;
				return true;
			}
			FStructTextField Field;
			const int32 NameEnd = ScanName();
			if (NameEnd > Pos)
			{
				int32 After = NameEnd;
				while (After < Text.Len() && IsBlankStructText(Text[After])) ++After;
				if (After < Text.Len() && Text[After] == TEXT('='))
				{
					Field.Name = Text.Mid(Pos, NameEnd - Pos);
					Pos = After + 1;
				}
			}
			if (!ReadValue(Field.Value, Depth + 1)) return false;
			OutFields.Add(std::move(Field));
			SkipBlanks();
			if (Pos >= Text.Len()) return Fail(TEXT("missing ')'"));
			if (Text[Pos] == TEXT(')'))
			{
				++Pos;
				return true;
			}
			if (Text[Pos] != TEXT(',')) return Fail(TEXT("expected ',' or ')'"));
			++Pos;
		}
	}

	bool ReadQuoted(FString& Out)
	{
		const int32 Start = Pos++;
		FString Result;
		while (Pos < Text.Len())
		{
			const TCHAR C = Text[Pos++];
			if (C == TEXT('"'))
			{
				Out = std::move(Result);
				return true;
			}
			if (C == TEXT('\\') && Pos < Text.Len())
			{
				const TCHAR E = Text[Pos++];
				switch (E)
				{
				case TEXT('n'): Result += TEXT("\n"); break;
				case TEXT('r'): Result += TEXT("\r"); break;
				case TEXT('t'): Result += TEXT("\t"); break;
				case TEXT('"'): case TEXT('\\'): case TEXT('\''): Result += FString::Chr(E); break;
				default: Result += FString::Chr(C); Result += FString::Chr(E); break;
				}
				continue;
			}
			Result += FString::Chr(C);
		}
		Pos = Start;
		return Fail(TEXT("unterminated quoted string"));
	}

	// Up to ',' or ')' at this level; parentheses and quotes inside (NSLOCTEXT("a","b")) are kept.
	bool ReadPlain(FString& Out)
	{
		const int32 Start = Pos;
		int32 Nesting = 0;
		bool bInQuote = false;
		while (Pos < Text.Len())
		{
			const TCHAR C = Text[Pos];
			if (bInQuote)
			{
				if (C == TEXT('\\')) ++Pos;
				else if (C == TEXT('"')) bInQuote = false;
			}
			else if (C == TEXT('"')) bInQuote = true;
			else if (C == TEXT('(')) ++Nesting;
			else if (C == TEXT(')'))
			{
				if (Nesting == 0) break;
				--Nesting;
			}
			else if (C == TEXT(',') && Nesting == 0) break;
			++Pos;
		}
		if (bInQuote) return Fail(TEXT("unterminated quoted string"), Start);
		if (Nesting > 0) return Fail(TEXT("missing ')'"), Start);
		Out = Text.Mid(Start, Pos - Start).TrimStartAndEnd();
		return true;
	}

	void SkipBlanks()
	{
		while (Pos < Text.Len() && IsBlankStructText(Text[Pos])) ++Pos;
	}
	int32 ScanName() const
	{
		int32 End = Pos;
		while (End < Text.Len() && IsNameChar(Text[End])) ++End;
		return End;
	}
	bool Fail(const TCHAR* What, int32 At = -1)
	{
		if (Error.IsEmpty()) Error = FString::Printf(TEXT("%s at character %d"), What, (At >= 0 ? At : Pos) + 1);
		return false;
	}

	const FString& Text;
	int32 Pos;
	FString Error;
};

const FStructTextValue* FStructTextValue::FindField(const TCHAR* Name) const
{
	for (const FStructTextField& Field : Fields)
	{
		if (!Field.Name.IsEmpty() && Field.Name.Equals(Name, ESearchCase::IgnoreCase)) return &Field.Value;
	}
	return nullptr;
}

bool FStructText::ParseValue(const FString& Text, int32& InOutPosition, FStructTextValue& OutValue, FString* OutError)
{
	FStructTextReaderImpl Reader(Text, InOutPosition);
	FStructTextValue Value;
	if (!Reader.ReadValue(Value, 0))
	{
		if (OutError) *OutError = Reader.Error;
		return false;
	}
	OutValue = std::move(Value);
	InOutPosition = Reader.Pos;
	return true;
}

bool FStructText::Parse(const FString& Text, FStructTextValue& OutValue, FString* OutError)
{
	int32 Position = 0;
	FStructTextValue Value;
	if (!ParseValue(Text, Position, Value, OutError)) return false;
	while (Position < Text.Len() && IsBlankStructText(Text[Position])) ++Position;
	if (Position < Text.Len())
	{
		if (OutError) *OutError = FString::Printf(TEXT("unexpected text after the value at character %d"), Position + 1);
		return false;
	}
	OutValue = std::move(Value);
	return true;
}
