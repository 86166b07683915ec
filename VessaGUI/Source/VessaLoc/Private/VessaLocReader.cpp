/*
 * Turns .qloc text into a document and a list of diagnostics. Lex cuts the whole text into tokens,
 * comments included, and closes the list with an End token that the parser's loops rely on to
 * stop. The parser walks that list once, from the header to the items and their field blocks;
 * after an error it skips a little and goes on, so one pass can report several. Peek keeps
 * comments away from the grammar by sorting them into pending lines or an open slot. A document
 * can therefore be partly filled when Parse returns false.
 */
#include "VessaLocReader.h"

#include "Misc/FileHelper.h"
#include "VessaLocParser.h"

#include <climits>
#include <utility>

namespace
{
bool IsLineBreak(TCHAR C) { return C == u'\r' || C == u'\n'; }
bool IsBlank(TCHAR C) { return C == u'\t' || C == 11 || C == 12 || C == u' '; }
// Lex handles each of these characters in an earlier branch, so a word it starts has at least one
// character and its loop moves on. A slash does not end a word: a//b is one word, with no comment
// in it.
bool EndsWord(TCHAR C) { return (C >= 9 && C <= 13) || C == u' ' || C == u'"' || C == u'{' || C == u'}'; }

bool IsAllDigits(const FString& S)
{
	if (S.IsEmpty()) return false;
	for (const TCHAR C : S.GetStdString())
		if (C < u'0' || C > u'9') return false;
	return true;
}

// Saturates instead of wrapping: "4294967297" must not read as 1.
int32 ReadDigits(const FString& S)
{
	int64 V = 0;
	for (const TCHAR C : S.GetStdString())
	{
		V = V * 10 + (C - u'0');
		// Tested after each digit, so V stays below about 21.5 billion and the int64 cannot
		// overflow. Expects digits only, as IsAllDigits checks; an empty string would give 0.
		if (V > INT32_MAX) return INT32_MAX;
	}
	return static_cast<int32>(V);
}

// Letters outside A to Z stay as they are, so É and é remain different keys.
FString AsciiLower(const FString& S)
{
	std::u16string Out = S.GetStdString();
	for (char16_t& C : Out)
		if (C >= u'A' && C <= u'Z') C = static_cast<char16_t>(C - u'A' + u'a');
	return FString(std::move(Out));
}

FVessaLocDiagnostic MakeDiagnostic(EVessaLocSeverity Severity, int32 Code, int32 Line, int32 Column, FString Message)
{
	FVessaLocDiagnostic D;
	D.Severity = Severity;
	D.Code = Code;
	D.Line = Line;
	D.Column = Column;
	D.Message = std::move(Message);
	return D;
}

// The order must match EVessaLocFieldId: the index found here is cast to that enum and also picks
// the slot in Entry.Fields.
const TCHAR* const FieldNames[] = {TEXT("at"), TEXT("note"), TEXT("max"), TEXT("prev"), TEXT("src"), TEXT("text"), TEXT("state")};

int32 FieldIndex(const FString& Word)
{
	for (int32 I = 0; I < static_cast<int32>(EVessaLocFieldId::Num); ++I)
		if (Word.Equals(FieldNames[I], ESearchCase::CaseSensitive)) return I;
	return INDEX_NONE;
}

bool Is(const FVessaLocToken& T, EVessaLocTokenKind Kind) { return T.Kind == Kind; }
bool IsWord(const FVessaLocToken& T, const TCHAR* Text) { return T.Kind == EVessaLocTokenKind::Word && T.Text.Equals(Text, ESearchCase::CaseSensitive); }
bool IsValue(const FVessaLocToken& T) { return T.Kind == EVessaLocTokenKind::Word || T.Kind == EVessaLocTokenKind::String; }
}

TArray<FVessaLocToken> VessaLoc::Lex(const FString& Text, TArray<FVessaLocDiagnostic>& Diagnostics)
{
	const std::u16string& S = Text.GetStdString();
	const int32 N = static_cast<int32>(S.size());
	TArray<FVessaLocToken> Tokens;
	Tokens.Reserve(N / 6 + 1);
	int32 I = 0;
	// A byte order mark is passed over and LineStart begins after it, so the first real character
	// is still column 1.
	if (N > 0 && S[0] == 0xFEFF) I = 1;
	int32 Line = 1;
	int32 LineStart = I;
	bool bFirstOnLine = true;
	// No token spans a line break, so the current Line holds for the whole token. The first token
	// added on a line is marked FirstOnLine, by which Peek tells a comment on its own line from a
	// trailing one.
	auto Add = [&](EVessaLocTokenKind Kind, std::u16string TokenText, int32 Column) {
		FVessaLocToken& T = Tokens.AddDefaulted_GetRef();
		T.Kind = Kind;
		T.Text = FString(std::move(TokenText));
		T.Line = Line;
		T.Column = Column;
		T.FirstOnLine = bFirstOnLine;
		bFirstOnLine = false;
	};
	while (I < N)
	{
		const TCHAR C = S[I];
		if (IsLineBreak(C))
		{
			// CR LF counts as one break; taken as two, the line numbers in the diagnostics would
			// run ahead.
			I += (C == u'\r' && I + 1 < N && S[I + 1] == u'\n') ? 2 : 1;
			++Line;
			LineStart = I;
			bFirstOnLine = true;
			continue;
		}
		if (IsBlank(C))
		{
			++I;
			continue;
		}
		// Columns count UTF-16 units from 1, so a tab is one column and a surrogate pair is two.
		const int32 Column = I - LineStart + 1;
		if (C == u'/' && I + 1 < N && S[I + 1] == u'/')
		{
			int32 J = I;
			while (J < N && !IsLineBreak(S[J])) ++J;
			// Blanks at the end of the comment are cut off; the two slashes stay in its text.
			int32 End = J;
			while (End > I && (IsBlank(S[End - 1]))) --End;
			Add(EVessaLocTokenKind::Comment, S.substr(I, End - I), Column);
			I = J;
		}
		else if (C == u'{' || C == u'}')
		{
			Add(C == u'{' ? EVessaLocTokenKind::OpenBrace : EVessaLocTokenKind::CloseBrace, std::u16string(1, C), Column);
			++I;
		}
		else if (C == u'"')
		{
			std::u16string Contents;
			int32 J = I + 1;
			bool bClosed = false;
			while (J < N && !IsLineBreak(S[J]))
			{
				const TCHAR D = S[J];
				if (D == u'"')
				{
					bClosed = true;
					++J;
					break;
				}
				if (D != u'\\')
				{
					Contents.push_back(D);
					++J;
					continue;
				}
				// A backslash with nothing after it on the line is kept as text, and the string
				// then counts as unclosed. The line break itself is left for the outer loop, which
				// counts it.
				if (J + 1 >= N || IsLineBreak(S[J + 1]))
				{
					Contents.push_back(D);
					++J;
					break;
				}
				const TCHAR E = S[J + 1];
				switch (E)
				{
				case u'"': Contents.push_back(u'"'); break;
				case u'\\': Contents.push_back(u'\\'); break;
				case u'n': Contents.push_back(u'\n'); break;
				case u'r': Contents.push_back(u'\r'); break;
				case u't': Contents.push_back(u'\t'); break;
				default:
				{
					// The pair only matters for the message, which must not show half a character.
					// The contents get the first half here, and the next turn of the loop adds the
					// second as an ordinary character.
					const bool bPair = E >= 0xD800 && E <= 0xDBFF && J + 2 < N && S[J + 2] >= 0xDC00 && S[J + 2] <= 0xDFFF;
					Diagnostics.Add(MakeDiagnostic(EVessaLocSeverity::Warning, 1002, Line, J - LineStart + 1,
						FString(TEXT("'\\")) + FString(S.substr(J + 1, bPair ? 2 : 1)) +
							TEXT("' is not an escape; the escapes are \\\" \\\\ \\n \\t \\r, and both characters are kept")));
					Contents.push_back(D);
					Contents.push_back(E);
					break;
				}
				}
				J += 2;
			}
			if (!bClosed)
				Diagnostics.Add(MakeDiagnostic(EVessaLocSeverity::Error, 1001, Line, Column,
					TEXT("this string has no closing quote on its line; a line break inside a string is written \\n")));
			// An unclosed string still becomes a token holding the rest of the line, so the parser
			// can go on from the next line.
			Add(EVessaLocTokenKind::String, std::move(Contents), Column);
			I = J;
		}
		else
		{
			int32 J = I;
			while (J < N && !EndsWord(S[J])) ++J;
			Add(EVessaLocTokenKind::Word, S.substr(I, J - I), Column);
			I = J;
		}
	}
	// Present even for empty text, so the parser can read Tokens[Cursor] without a bounds check.
	Add(EVessaLocTokenKind::End, std::u16string(), N - LineStart + 1);
	return Tokens;
}

FVessaLocParser::FVessaLocParser(TArray<FVessaLocToken> InTokens, FVessaLocDocument& InDocument, TArray<FVessaLocDiagnostic>& InDiagnostics)
	: Tokens(std::move(InTokens)), Document(InDocument), Diagnostics(InDiagnostics)
{
}

// The returned reference stays valid while the parser runs, because Tokens is not changed after
// construction. Callers use this to hold a keyword token for a later error message.
const FVessaLocToken& FVessaLocParser::Peek()
{
	while (Tokens[Cursor].Kind == EVessaLocTokenKind::Comment)
	{
		const FVessaLocToken& C = Tokens[Cursor];
		// Takes one trailing comment, on the line of the last consumed token. In max 20 // short,
		// the comment goes to the field just read; a comment on the next line goes to the pending
		// lines.
		if (!C.FirstOnLine && C.Line == LastConsumedLine && Slot)
		{
			*Slot = C.Text;
			Slot = nullptr;
		}
		else
		{
			if (!PendingComments.IsEmpty() && C.Line > LastPendingLine + 1) PendingComments.Add(FString());
			PendingComments.Add(C.Text);
			LastPendingLine = C.Line;
		}
		++Cursor;
	}
	// A slot lasts for one Peek. It often points into an item array, so it has to be dropped
	// before that array grows or the item moves.
	Slot = nullptr;
	return Tokens[Cursor];
}

const FVessaLocToken& FVessaLocParser::Consume()
{
	const FVessaLocToken& T = Peek();
	LastConsumedLine = T.Line;
	// End is returned without moving the cursor, so further calls keep giving End instead of
	// running past the array.
	if (T.Kind == EVessaLocTokenKind::End) return T;
	return Tokens[Cursor++];
}

void FVessaLocParser::SkipRestOfLine(int32 Line)
{
	while (Tokens[Cursor].Kind != EVessaLocTokenKind::End && Tokens[Cursor].Line == Line) ++Cursor;
	// Peek compares a comment's line with this, so the raw skips must keep it up to date as
	// Consume does.
	LastConsumedLine = Line;
}

void FVessaLocParser::SkipBlock()
{
	// Starts at 1 because the caller has already consumed the opening brace. For { a { } } the
	// inner pair goes to 2 and back to 1, and only the last brace ends the skip. An unclosed block
	// runs to End.
	int32 Depth = 1;
	while (Tokens[Cursor].Kind != EVessaLocTokenKind::End)
	{
		const FVessaLocToken& T = Tokens[Cursor++];
		LastConsumedLine = T.Line;
		if (T.Kind == EVessaLocTokenKind::OpenBrace) ++Depth;
		else if (T.Kind == EVessaLocTokenKind::CloseBrace && --Depth == 0) return;
	}
}

TArray<FString> FVessaLocParser::TakePending()
{
	TArray<FString> Out = std::move(PendingComments);
	PendingComments.Reset();
	return Out;
}

void FVessaLocParser::Error(int32 Code, const FVessaLocToken& At, const FString& Message)
{
	Diagnostics.Add(MakeDiagnostic(EVessaLocSeverity::Error, Code, At.Line, At.Column, Message));
}

void FVessaLocParser::Warning(int32 Code, const FVessaLocToken& At, const FString& Message)
{
	Diagnostics.Add(MakeDiagnostic(EVessaLocSeverity::Warning, Code, At.Line, At.Column, Message));
}

void FVessaLocParser::Run()
{
	ReadHeader();
	ReadItems(Document.Items, false);
	Document.TrailingComments = TakePending();
}

void FVessaLocParser::ReadHeader()
{
	// Peek comes first because it is what gathers the comments above the first token; TakePending
	// before it would find nothing.
	const FVessaLocToken& First = Peek();
	Document.HeaderComments = TakePending();
	// A missing 'qloc' is reported without consuming the token, so it can still be read as a
	// header line or an item.
	if (!IsWord(First, TEXT("qloc")))
	{
		Error(1003, First, TEXT("a .qloc file starts with 'qloc 1'"));
	}
	else
	{
		const FVessaLocToken& Qloc = Consume();
		const FVessaLocToken& V = Peek();
		if (Is(V, EVessaLocTokenKind::Word) && V.Line == Qloc.Line && IsAllDigits(V.Text))
		{
			const FVessaLocToken& Version = Consume();
			Document.Version = ReadDigits(Version.Text);
			Slot = &Document.VersionComment;
			// An unexpected version is an error, but reading goes on with the same grammar.
			if (Document.Version != 1)
				Error(1004, Version, FString::Printf(TEXT("this file is format version %d, and this VessaLoc reads version %d"), Document.Version, 1));
		}
		else
		{
			Error(1003, Qloc, TEXT("'qloc' is followed by the format version, as in 'qloc 1'"));
		}
	}
	bool bCultureSeen = false;
	bool bTermsSeen = false;
	for (;;)
	{
		const FVessaLocToken& T = Peek();
		// Culture and terms may come in either order, once each. A repeat ends the header and is
		// then reported by ReadItems.
		if (IsWord(T, TEXT("culture")) && !bCultureSeen)
		{
			bCultureSeen = true;
			const FVessaLocToken& Keyword = Consume();
			const FVessaLocToken& V = Peek();
			// The value must share the keyword's line. Otherwise a bare 'culture' would swallow
			// the 'namespace' word that starts the next line.
			if (IsValue(V) && V.Line == Keyword.Line)
			{
				Document.Culture = Consume().Text;
				Document.HasCulture = true;
				Slot = &Document.CultureComment;
			}
			else
			{
				Error(1008, Keyword, TEXT("'culture' needs a value on the same line"));
			}
		}
		else if (IsWord(T, TEXT("terms")) && !bTermsSeen)
		{
			bTermsSeen = true;
			Consume();
			Document.IsTerms = true;
			Slot = &Document.TermsComment;
		}
		else
		{
			return;
		}
	}
}

// Reads the top level and the inside of a 'removed' block alike. Each turn either returns or
// consumes at least one token, which keeps bad input from looping forever.
void FVessaLocParser::ReadItems(TArray<FVessaLocItem>& Out, bool bRemoved)
{
	for (;;)
	{
		const FVessaLocToken& T = Peek();
		switch (T.Kind)
		{
		case EVessaLocTokenKind::End: return;
		// A quoted token is a key whatever it spells, which is how an entry can be named
		// "namespace" or "term".
		case EVessaLocTokenKind::String: ReadEntry(Out, bRemoved); break;
		case EVessaLocTokenKind::OpenBrace:
			Consume();
			// Comments gathered for a rejected part are dropped, or they would attach to the next
			// good item.
			PendingComments.Reset();
			Error(1005, T, TEXT("a '{' with no key before it"));
			SkipBlock();
			break;
		case EVessaLocTokenKind::CloseBrace:
			// Left unconsumed: this brace closes the 'removed' block, and ReadRemoved takes it.
			if (bRemoved) return;
			Consume();
			PendingComments.Reset();
			Error(1005, T, TEXT("a '}' with no '{' to close"));
			break;
		default:
			if (IsWord(T, TEXT("namespace"))) ReadNamespace(Out);
			else if (IsWord(T, TEXT("removed")) && !bRemoved) ReadRemoved(Out);
			else if (IsWord(T, TEXT("term"))) ReadTermOrKeep(Out, EVessaLocItemKind::Term);
			else if (IsWord(T, TEXT("keep"))) ReadTermOrKeep(Out, EVessaLocItemKind::Keep);
			else if (IsWord(T, TEXT("qloc")) || IsWord(T, TEXT("culture")) || IsWord(T, TEXT("terms")) || IsWord(T, TEXT("removed")))
			{
				Consume();
				PendingComments.Reset();
				Error(1005, T, FString::Printf(TEXT("'%s' belongs to the header at the top of the file, or (for a key spelt that way) is written quoted"), *T.Text));
				SkipRestOfLine(T.Line);
			}
			else ReadEntry(Out, bRemoved);
			break;
		}
	}
}

void FVessaLocParser::ReadNamespace(TArray<FVessaLocItem>& Out)
{
	const FVessaLocToken& Word = Consume();
	FVessaLocItem Item;
	Item.Kind = EVessaLocItemKind::Namespace;
	Item.Line = Word.Line;
	Item.Column = Word.Column;
	Item.Comments = TakePending();
	const FVessaLocToken& V = Peek();
	if (IsValue(V) && V.Line == Word.Line)
	{
		Item.Namespace = Consume().Text;
		CurrentNamespace = Item.Namespace;
		NamespaceSeen = true;
	}
	else
	{
		Error(1008, Word, TEXT("'namespace' needs a value on the same line"));
	}
	Out.Add(std::move(Item));
	// Set only after the add, since the item has moved into the array. The next Peek clears it
	// before another item is added.
	Slot = &Out.Last().Comment;
}

void FVessaLocParser::ReadEntry(TArray<FVessaLocItem>& Out, bool bRemoved)
{
	const FVessaLocToken& Key = Consume();
	FVessaLocItem Item;
	Item.Kind = EVessaLocItemKind::Entry;
	Item.Line = Item.Entry.Line = Key.Line;
	Item.Column = Item.Entry.Column = Key.Column;
	Item.Entry.Key = Key.Text;
	Item.Entry.Comments = TakePending();
	// Reported once per parse, at the first such key, so a forgotten namespace line does not give
	// an error for each entry.
	if (!NamespaceSeen && !OrphanReported)
	{
		OrphanReported = true;
		Error(1010, Key, FString::Printf(TEXT("'%s' comes before any 'namespace' line; for the empty namespace write namespace \"\""), *Key.Text));
	}
	const FVessaLocToken& Open = Peek();
	if (!Is(Open, EVessaLocTokenKind::OpenBrace))
	{
		// The key is already consumed and its entry is not added; the unexpected token is read
		// next as an item of its own.
		Error(1005, Open, FString::Printf(TEXT("expected '{' after the key '%s'"), *Key.Text));
		return;
	}
	ReadFieldBlock(Item.Entry);
	if (!bRemoved)
	{
		// Removed entries take no part, so a key may be both live and in a 'removed' block. The
		// separator keeps namespace "ab" with key "c" apart from "a" with "bc", and Menu/Start
		// equals menu/START.
		std::u16string Id = AsciiLower(CurrentNamespace).GetStdString();
		Id.push_back(u'\x0001');
		Id += AsciiLower(Key.Text).GetStdString();
		const auto [It, bAdded] = SeenKeys.emplace(std::move(Id), Key.Line);
		// The repeated entry is reported but still goes into the items below; emplace leaves the
		// first line number in the map.
		if (!bAdded)
			Error(1009, Key, FString::Printf(TEXT("'%s' is already in namespace '%s' at line %d; only the first is used"), *Key.Text, *CurrentNamespace, It->second));
	}
	Out.Add(std::move(Item));
	Slot = &Out.Last().Entry.ClosingComment;
}

// Expects the next token to be the opening brace, which both callers check. Fields may come in any
// order and be left out.
void FVessaLocParser::ReadFieldBlock(FVessaLocEntry& Entry)
{
	const FVessaLocToken& Open = Consume();
	Slot = &Entry.KeyComment;
	for (;;)
	{
		const FVessaLocToken& T = Peek();
		if (Is(T, EVessaLocTokenKind::CloseBrace))
		{
			Entry.ClosingComments = TakePending();
			Consume();
			return;
		}
		if (Is(T, EVessaLocTokenKind::End))
		{
			// The error points at the opening brace, not the end of the text, and the fields read
			// so far stay in the entry.
			Entry.ClosingComments = TakePending();
			Error(1011, Open, FString::Printf(TEXT("the '{' of '%s' has no '}'"), *Entry.Key));
			return;
		}
		if (!Is(T, EVessaLocTokenKind::Word))
		{
			Consume();
			PendingComments.Reset();
			Error(1005, T, TEXT("expected a field name: at, note, max, prev, src, text or state"));
			// A nested block is skipped whole, or its closing brace would be taken as the end of
			// this entry.
			if (Is(T, EVessaLocTokenKind::OpenBrace)) SkipBlock();
			continue;
		}
		const int32 Index = FieldIndex(T.Text);
		if (Index == INDEX_NONE)
		{
			Consume();
			PendingComments.Reset();
			Error(1006, T, FString::Printf(TEXT("'%s' is not a field; an entry has at, note, max, prev, src, text and state"), *T.Text));
			const FVessaLocToken& V = Peek();
			// The unknown field's value goes with it; otherwise it would be read as a field name
			// and raise a second error.
			if (IsValue(V) && V.Line == T.Line) Consume();
			continue;
		}
		const FVessaLocToken& Name = Consume();
		const FVessaLocToken& Next = Peek();
		// The token is not consumed here, so a field name or closing brace on the next line is
		// still read as such.
		if (!IsValue(Next) || Next.Line != Name.Line)
		{
			PendingComments.Reset();
			Error(1008, Name, FString::Printf(TEXT("'%s' has no value on its line"), *Name.Text));
			continue;
		}
		const FVessaLocToken& V = Consume();
		// A value of the wrong type is reported but still stored below, unless the field was
		// already given.
		switch (static_cast<EVessaLocFieldId>(Index))
		{
		case EVessaLocFieldId::At: break;
		case EVessaLocFieldId::Max:
			if (!Is(V, EVessaLocTokenKind::Word) || !IsAllDigits(V.Text))
				Error(1008, V, FString::Printf(TEXT("'max' takes a whole number, not '%s'"), *V.Text));
			break;
		case EVessaLocFieldId::State:
		{
			const FString Lower = AsciiLower(V.Text);
			if (!Is(V, EVessaLocTokenKind::Word) ||
				!(Lower.Equals(TEXT("machine"), ESearchCase::CaseSensitive) || Lower.Equals(TEXT("draft"), ESearchCase::CaseSensitive) ||
					Lower.Equals(TEXT("done"), ESearchCase::CaseSensitive)))
				Error(1008, V, FString::Printf(TEXT("'state' is machine, draft or done, not '%s'"), *V.Text));
			break;
		}
		default:
			if (!Is(V, EVessaLocTokenKind::String)) Error(1008, V, FString::Printf(TEXT("'%s' takes a quoted string"), *Name.Text));
			break;
		}
		// The first value wins: after max 20, a later max 30 is checked and reported, but 20
		// stays.
		FVessaLocField& Field = Entry.Fields[Index];
		if (Field.Given)
		{
			PendingComments.Reset();
			Error(1007, Name, FString::Printf(TEXT("'%s' is already given at line %d; only the first is used"), *Name.Text, Field.Line));
			continue;
		}
		Field.Given = true;
		Field.Value = V.Text;
		Field.Comments = TakePending();
		Field.Line = Name.Line;
		Field.Column = Name.Column;
		Slot = &Field.Comment;
	}
}

void FVessaLocParser::ReadRemoved(TArray<FVessaLocItem>& Out)
{
	const FVessaLocToken& Word = Consume();
	FVessaLocItem Item;
	Item.Kind = EVessaLocItemKind::Removed;
	Item.Line = Word.Line;
	Item.Column = Word.Column;
	Item.Comments = TakePending();
	const FVessaLocToken& Next = Peek();
	if (!Is(Next, EVessaLocTokenKind::OpenBrace))
	{
		Error(1005, Next, TEXT("expected '{' after 'removed'"));
		return;
	}
	const FVessaLocToken& Open = Consume();
	Slot = &Item.Comment;
	// A namespace line inside the block holds only up to its closing brace. Entries after the
	// block continue in the namespace that was current before it.
	const FString SavedNamespace = CurrentNamespace;
	const bool bSavedSeen = NamespaceSeen;
	ReadItems(Item.Children, true);
	// ReadItems stopped on the brace or at End after a Peek, so the comments still pending are
	// those after the last child.
	Item.ClosingComments = TakePending();
	if (Is(Peek(), EVessaLocTokenKind::CloseBrace)) Consume();
	else Error(1011, Open, TEXT("this 'removed {' has no '}'"));
	CurrentNamespace = SavedNamespace;
	NamespaceSeen = bSavedSeen;
	Out.Add(std::move(Item));
}

// A term has a field block as an entry does; a keep is just the quoted word. The item's position
// is the keyword's, the entry's position that of the quoted word.
void FVessaLocParser::ReadTermOrKeep(TArray<FVessaLocItem>& Out, EVessaLocItemKind Kind)
{
	const FVessaLocToken& Word = Consume();
	FVessaLocItem Item;
	Item.Kind = Kind;
	Item.Line = Word.Line;
	Item.Column = Word.Column;
	Item.Entry.Comments = TakePending();
	const FVessaLocToken& V = Peek();
	if (!Is(V, EVessaLocTokenKind::String) || V.Line != Word.Line)
	{
		Error(1008, Word, FString::Printf(TEXT("'%s' is followed by the quoted word, as in %s \"Ferncliff\""), *Word.Text, *Word.Text));
		// Skips what is left of the line so that its words are not read as keys, each with an
		// error of its own.
		SkipRestOfLine(Word.Line);
		return;
	}
	const FVessaLocToken& Quoted = Consume();
	Item.Entry.Key = Quoted.Text;
	Item.Entry.Line = Quoted.Line;
	Item.Entry.Column = Quoted.Column;
	if (Kind == EVessaLocItemKind::Term)
	{
		const FVessaLocToken& Open = Peek();
		if (!Is(Open, EVessaLocTokenKind::OpenBrace))
		{
			Error(1005, Open, TEXT("expected '{' after the term, as in term \"义体\" { text \"Cyberware\" }"));
			return;
		}
		ReadFieldBlock(Item.Entry);
	}
	Out.Add(std::move(Item));
	Slot = &Out.Last().Entry.ClosingComment;
}

bool VessaLoc::Parse(const FString& Text, FVessaLocDocument& Document, TArray<FVessaLocDiagnostic>& Diagnostics)
{
	// The list may already hold errors from an earlier call, so only an increase counts: 2 before
	// and 2 after is a success.
	const int32 ErrorsBefore = CountErrors(Diagnostics);
	Document.Reset();
	FVessaLocParser Parser(Lex(Text, Diagnostics), Document, Diagnostics);
	Parser.Run();
	return CountErrors(Diagnostics) == ErrorsBefore;
}

bool VessaLoc::ReadFile(const FString& Path, FVessaLocDocument& Document, TArray<FVessaLocDiagnostic>& Diagnostics)
{
	FString Text;
	if (!FFileHelper::LoadFileToString(Text, *Path))
	{
		// Clears what an earlier read left, so a failed load does not pass for the old contents.
		// The diagnostic has line and column 0 because positions in a text start at 1.
		Document.Reset();
		Diagnostics.Add(MakeDiagnostic(EVessaLocSeverity::Error, 1003, 0, 0, TEXT("the file cannot be read")));
		return false;
	}
	return Parse(Text, Document, Diagnostics);
}
