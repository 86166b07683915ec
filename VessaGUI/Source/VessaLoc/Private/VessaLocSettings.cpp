/*
 * Turns the text of qloc.ini into an FVessaLocSettings, starting from the defaults and overwriting
 * only what a line sets. ParseSettings walks the lines in order, strips comments, tracks the
 * current section and passes each key to one FReader, which writes straight into the settings and
 * the diagnostics list it refers to. A bad line adds a diagnostic and the walk goes on, so a
 * result is still returned. LoadSettings puts the file access in front of this and returns plain
 * defaults when there is nothing to read.
 */
#include "VessaLocSettings.h"

#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <climits>
#include <set>

namespace
{
// 11 and 12 are vertical tab and form feed. Line ends need no place here because SplitLines has
// already removed them.
bool IsSpace(TCHAR C) { return C == u' ' || C == u'\t' || C == 11 || C == 12; }

FString Trim(const FString& S)
{
	const std::u16string& Str = S.GetStdString();
	size_t B = 0, E = Str.size();
	while (B < E && IsSpace(Str[B])) ++B;
	while (E > B && IsSpace(Str[E - 1])) --E;
	return FString(Str.substr(B, E - B));
}

bool Same(const FString& A, const TCHAR* B) { return A.Equals(B, ESearchCase::IgnoreCase); }

// Ends a line at "\r\n", "\n" or a lone "\r". The result has at least one line: empty text gives
// one empty line, and a final line end gives an empty last line.
TArray<FString> SplitLines(const FString& Text)
{
	TArray<FString> Lines;
	const std::u16string& S = Text.GetStdString();
	size_t Start = 0;
	for (size_t I = 0; I < S.size(); ++I)
	{
		if (S[I] != u'\r' && S[I] != u'\n') continue;
		Lines.Add(FString(S.substr(Start, I - Start)));
		// Steps over the "\n" of a "\r\n" pair; counted as a second line end it would push later
		// line numbers in the diagnostics off by one.
		if (S[I] == u'\r' && I + 1 < S.size() && S[I + 1] == u'\n') ++I;
		Start = I + 1;
	}
	Lines.Add(FString(S.substr(Start)));
	return Lines;
}

// A ';' or '#' at the start or after white space begins a comment; inside a word it stays.
FString CutComment(const FString& Line)
{
	// For example, "Style = a#b ; note" becomes "Style = a#b ", with the trailing space left for
	// the caller to trim.
	const std::u16string& S = Line.GetStdString();
	for (size_t I = 0; I < S.size(); ++I)
		if ((S[I] == u';' || S[I] == u'#') && (I == 0 || IsSpace(S[I - 1]))) return FString(S.substr(0, I));
	return Line;
}

// Comma parts, trimmed, without empty parts and without parts already in Into (ASCII case ignored).
void AppendParts(TArray<FString>& Into, const FString& Value)
{
	TArray<FString> Parts;
	Value.ParseIntoArray(Parts, TEXT(","), false);
	for (const FString& Part : Parts)
	{
		const FString P = Trim(Part);
		// "fr, FR,,de" adds fr and de: the first spelling stays, and a part made only of white
		// space counts as empty because it was trimmed first.
		if (!P.IsEmpty() && !Into.Contains(P)) Into.Add(P);
	}
}

// None holds until the first section line, Unread after a section with an unknown name. Keys under
// either are reported and dropped.
enum class ESection : uint8
{
	None,
	Unread,
	VessaLoc,
	Fallback,
	Gather,
	Publish,
	Translate,
};

// Holds references to the caller's settings and diagnostics, so it must not outlive them. Line has
// to be set before each line is handled, since Add stamps it on the message.
struct FReader
{
	FVessaLocSettings& S;
	TArray<FVessaLocDiagnostic>& Diagnostics;
	int32 Line = 0;
	// Lower-cased list keys whose first line has been read.
	std::set<std::u16string> ListKeysSeen;

	void Add(EVessaLocSeverity Severity, int32 Code, const FString& Message)
	{
		FVessaLocDiagnostic& D = Diagnostics.AddDefaulted_GetRef();
		D.Severity = Severity;
		D.Code = Code;
		D.Line = Line;
		D.Column = 1;
		D.Message = Message;
	}
	void Error(const FString& Message) { Add(EVessaLocSeverity::Error, 1015, Message); }
	void Warning(const FString& Message) { Add(EVessaLocSeverity::Warning, 1016, Message); }

	void List(TArray<FString>& Field, const FString& Key, const FString& Value, bool bAppend)
	{
		// The first line for a list replaces its default and later lines add to it; a leading '+'
		// on the first line keeps the default too. With the default Source, "SourcePaths=A" then
		// "SourcePaths=B" gives A, B, while "+SourcePaths=A" gives Source, A. The set holds no
		// section name, so list keys must stay unique across sections.
		const bool bFirst = ListKeysSeen.insert(Key.ToLower().GetStdString()).second;
		if (bFirst && !bAppend) Field.Reset();
		AppendParts(Field, Value);
	}

	void Bool(bool& Field, const FString& SectionAsWritten, const FString& Key, const FString& Value)
	{
		// Any other word, such as 1 or yes, is an error and leaves the field at its previous
		// value.
		if (Same(Value, TEXT("true"))) Field = true;
		else if (Same(Value, TEXT("false"))) Field = false;
		else Error(FString::Printf(TEXT("[%s] %s is true or false, not '%s'"), *SectionAsWritten, *Key, *Value));
	}

	// An optional sign and digits; a value past the range saturates instead of wrapping.
	void WholeNumber(int32& Field, const FString& Key, const FString& Value, int32 Min)
	{
		const std::u16string& V = Value.GetStdString();
		size_t I = (!V.empty() && (V[0] == u'+' || V[0] == u'-')) ? 1 : 0;
		const bool bNegative = I == 1 && V[0] == u'-';
		// False for an empty value and for a sign without digits.
		bool bValid = I < V.size();
		int64 N = 0;
		for (; I < V.size() && bValid; ++I)
		{
			// Digits stop being added once N is above INT32_MAX, which keeps N far inside int64,
			// but the loop still checks the remaining characters. "99999999999" stops at
			// 9999999999 and is then clamped to 2147483647.
			if (V[I] < u'0' || V[I] > u'9') bValid = false;
			else if (N <= INT32_MAX) N = N * 10 + (V[I] - u'0');
		}
		if (bValid)
		{
			if (bNegative) N = -N;
			const int32 Clamped = static_cast<int32>(std::max<int64>(INT32_MIN, std::min<int64>(INT32_MAX, N)));
			if (N >= Min)
			{
				Field = Clamped;
				return;
			}
		}
		Error(FString::Printf(TEXT("[Translate] %s is a whole number of at least %d, not '%s'"), *Key, Min, *Value));
	}

	void Fallback(const FString& Key, const FString& Value)
	{
		TArray<FString> Parts;
		// "pt-PT=pt-BR, es" becomes the pairs (pt-PT, pt-BR) and (pt-PT, es). Their order counts,
		// since fallbacks are later tried in the order stored.
		AppendParts(Parts, Value);
		if (Key.IsEmpty() || Parts.IsEmpty())
		{
			Error(TEXT("a fallback is <culture>=<culture it falls back to>, as in pt-PT=pt-BR"));
			return;
		}
		for (const FString& P : Parts) S.Fallbacks.Emplace(Key, P);
	}

	// Sends one key to the field it sets. Key names ignore case, an unknown key is only a warning,
	// and bAppend matters for list keys alone; for single values the last valid line wins.
	void Key(ESection Section, const FString& SectionAsWritten, const FString& Key, const FString& Value, bool bAppend)
	{
		switch (Section)
		{
		case ESection::None:
		case ESection::Unread:
			Warning(FString::Printf(TEXT("'%s' is outside the [VessaLoc], [Fallback], [Gather], [Publish] and [Translate] sections and is not read"), *Key));
			return;
		case ESection::Fallback: Fallback(Key, Value); return;
		case ESection::VessaLoc:
			if (Same(Key, TEXT("SourceCulture")))
			{
				if (Value.IsEmpty()) Error(TEXT("SourceCulture is empty"));
				else S.SourceCulture = Value;
			}
			else if (Same(Key, TEXT("TargetCultures"))) List(S.TargetCultures, Key, Value, bAppend);
			else Warning(FString::Printf(TEXT("VessaLoc does not read '%s' in [VessaLoc]; it reads SourceCulture and TargetCultures"), *Key));
			return;
		case ESection::Gather:
			if (Same(Key, TEXT("SourcePaths"))) List(S.SourcePaths, Key, Value, bAppend);
			else if (Same(Key, TEXT("ContentPaths"))) List(S.ContentPaths, Key, Value, bAppend);
			else if (Same(Key, TEXT("ExcludePaths"))) List(S.ExcludePaths, Key, Value, bAppend);
			else if (Same(Key, TEXT("EditorOnlyData"))) Bool(S.EditorOnlyData, SectionAsWritten, Key, Value);
			else if (Same(Key, TEXT("MetaData"))) Bool(S.MetaData, SectionAsWritten, Key, Value);
			else
				Warning(FString::Printf(TEXT("VessaLoc does not read '%s' in [Gather]; it reads SourcePaths, ContentPaths, ExcludePaths, EditorOnlyData and MetaData"), *Key));
			return;
		case ESection::Publish:
			if (Same(Key, TEXT("Mode")))
			{
				if (Same(Value, TEXT("Source"))) S.Native = false;
				else if (Same(Value, TEXT("Native"))) S.Native = true;
				else Error(FString::Printf(TEXT("[Publish] Mode is Source or Native, not '%s'"), *Value));
			}
			else if (Same(Key, TEXT("LoadingPolicy")))
			{
				const TCHAR* Policies[] = {TEXT("Editor"), TEXT("Always"), TEXT("Game")};
				for (const TCHAR* P : Policies)
					if (Same(Value, P))
					{
						// Stores the spelling of the table rather than that of the file, so
						// "always" is kept as "Always".
						S.LoadingPolicy = P;
						return;
					}
				Error(FString::Printf(TEXT("[Publish] LoadingPolicy is Editor, Always or Game, not '%s'"), *Value));
			}
			else Warning(FString::Printf(TEXT("VessaLoc does not read '%s' in [Publish]; it reads Mode and LoadingPolicy"), *Key));
			return;
		case ESection::Translate:
			if (Same(Key, TEXT("Profile"))) S.Profile = Value;
			else if (Key.Len() > 8 && Key.StartsWith(TEXT("Profile."), ESearchCase::IgnoreCase)) S.CultureProfiles.Emplace(Key.RightChop(8), Value);
			else if (Same(Key, TEXT("Fallback"))) S.TranslateFallback = Value;
			else if (Same(Key, TEXT("BatchSize"))) WholeNumber(S.BatchSize, Key, Value, 1);
			else if (Same(Key, TEXT("Concurrency"))) WholeNumber(S.Concurrency, Key, Value, 1);
			else if (Same(Key, TEXT("Retry"))) WholeNumber(S.Retry, Key, Value, 0);
			else if (Same(Key, TEXT("Style"))) S.Style = Value;
			else if (Same(Key, TEXT("LocalOnly"))) List(S.LocalOnly, Key, Value, bAppend);
			else
				Warning(FString::Printf(TEXT("VessaLoc does not read '%s' in [Translate]; it reads Profile, Profile.<culture>, Fallback, BatchSize, Concurrency, Retry, Style and LocalOnly"), *Key));
			return;
		}
	}
};

// Never returns None, so once a section line has been accepted the reader cannot go back to the
// state before the first section.
ESection SectionOf(const FString& Name)
{
	if (Same(Name, TEXT("VessaLoc"))) return ESection::VessaLoc;
	if (Same(Name, TEXT("Fallback"))) return ESection::Fallback;
	if (Same(Name, TEXT("Gather"))) return ESection::Gather;
	if (Same(Name, TEXT("Publish"))) return ESection::Publish;
	if (Same(Name, TEXT("Translate"))) return ESection::Translate;
	return ESection::Unread;
}
}

FVessaLocSettings VessaLoc::ParseSettings(const FString& Text, TArray<FVessaLocDiagnostic>& Diagnostics)
{
	FVessaLocSettings Settings;
	FReader Reader{Settings, Diagnostics, 0, {}};
	ESection Section = ESection::None;
	FString SectionAsWritten;
	const TArray<FString> Lines = SplitLines(Text);
	for (int32 I = 0; I < Lines.Num(); ++I)
	{
		Reader.Line = I + 1;
		FString Raw = Lines[I];
		// A byte-order mark is not white space to Trim, so left in place it would hide a '[' at
		// the start of the first line.
		if (I == 0 && Raw.Len() > 0 && Raw[0] == 0xFEFF) Raw.RightChopInline(1);
		// The comment goes before the trimming, so that "[Gather] ; note" still ends with ']'.
		const FString Line = Trim(CutComment(Raw));
		if (Line.IsEmpty()) continue;
		if (Line[0] == u'[')
		{
			if (Line[Line.Len() - 1] != u']')
			{
				Reader.Error(TEXT("a section line ends with ']'"));
				continue;
			}
			// A lone "[" has failed the check above, so the line has at least two characters here
			// and the length passed to Mid is not negative.
			SectionAsWritten = Trim(Line.Mid(1, Line.Len() - 2));
			Section = SectionOf(SectionAsWritten);
			if (Section == ESection::Unread)
				Reader.Warning(FString::Printf(TEXT("VessaLoc does not read a [%s] section; the sections are [VessaLoc], [Fallback], [Gather], [Publish] and [Translate]"), *SectionAsWritten));
			continue;
		}
		// Only the first '=' separates, so a value may contain more of them: "Style=a=b" gives the
		// value "a=b".
		const int32 Equals = Line.Find(TEXT("="));
		if (Equals == INDEX_NONE)
		{
			Reader.Error(FString::Printf(TEXT("expected key=value, not '%s'"), *Line));
			continue;
		}
		FString Key = Trim(Line.Left(Equals));
		const FString Value = Trim(Line.Mid(Equals + 1));
		const bool bAppend = Key.StartsWith(TEXT("+"));
		if (bAppend) Key.RightChopInline(1);
		Reader.Key(Section, SectionAsWritten, Key, Value, bAppend);
	}
	return Settings;
}

FVessaLocSettings VessaLoc::LoadSettings(const FString& Folder, TArray<FVessaLocDiagnostic>* Diagnostics)
{
	// An empty folder would otherwise leave the bare relative path "qloc.ini", which could pick up
	// an unrelated file.
	if (Folder.IsEmpty()) return FVessaLocSettings();
	const FString Path = FPaths::Combine(Folder, TEXT("qloc.ini"));
	FString Text;
	if (!IFileManager::Get().FileExists(*Path) || !FFileHelper::LoadFileToString(Text, *Path)) return FVessaLocSettings();
	// Collected locally because the caller may pass null; entries already in the caller's list are
	// kept.
	TArray<FVessaLocDiagnostic> Found;
	FVessaLocSettings Settings = ParseSettings(Text, Found);
	if (Diagnostics) Diagnostics->Append(Found);
	return Settings;
}
