/*
 * Parses XML text by recursive descent into a flat node array and answers queries on it, or turns
 * it into a tree of shared nodes. The parser moves one shared Position through Source:
 * ParseElement reads the name, ParseAttributes the rest of the start tag, and ParseContent the
 * children, calling ParseElement again for nested elements. Nodes lie in document order and a
 * node's End is the index after its last descendant, so a subtree is one index range. Flat names,
 * values and texts are views into Source, which must outlive them; references are decoded when a
 * string is built.
 */
#include "Lyrics/VessaXmlReader.h"

#include "Lyrics/VessaLyricsText.h"
#include "Lyrics/VessaXmlFlat.h"

#include <unicode/uchar.h>

#include <string_view>
#include <utility>

// The last colon ends the prefix, so "tt:span" gives "span"; a name without a colon comes back
// whole.
FString FVessaXmlNode::GetLocalName() const
{
	int32 Colon = INDEX_NONE;
	return Name.FindLastChar(TEXT(':'), Colon) ? Name.Mid(Colon + 1) : Name;
}

bool FVessaXmlNode::HasLocalName(const TCHAR* LocalName) const
{
	// Asked of every element a search passes, so it compares in place.
	if (IsText())
	{
		return false;
	}
	const std::u16string_view All = Name.View();
	const size_t Colon = All.rfind(u':');
	return VessaLyricsText::EqualsIgnoreCase(Colon == std::u16string_view::npos ? All : All.substr(Colon + 1), LocalName);
}

// A missing attribute and one with an empty value both give an empty string, so a caller cannot
// tell them apart here.
FString FVessaXmlNode::GetAttribute(const TCHAR* AttributeName) const
{
	const FString* Value = Attributes.Find(FString(AttributeName));
	return Value ? *Value : FString();
}

// Searches depth first in document order and does not test the node itself. A child is tested
// before its descendants, so an outer match wins over one nested in it.
FVessaXmlNodePtr FVessaXmlNode::FindDescendant(const TCHAR* LocalName) const
{
	for (const FVessaXmlNodePtr& Child : Children)
	{
		if (Child->IsText())
		{
			continue;
		}
		if (Child->HasLocalName(LocalName))
		{
			return Child;
		}
		if (FVessaXmlNodePtr Found = Child->FindDescendant(LocalName))
		{
			return Found;
		}
	}
	return nullptr;
}

// Appends to OutNodes without clearing it. A match is not searched further, so an element of the
// same name nested inside it is not reported.
void FVessaXmlNode::CollectDescendants(const TCHAR* LocalName, TArray<FVessaXmlNodePtr>& OutNodes) const
{
	for (const FVessaXmlNodePtr& Child : Children)
	{
		if (Child->IsText())
		{
			continue;
		}
		if (Child->HasLocalName(LocalName))
		{
			OutNodes.Add(Child);
		}
		else
		{
			Child->CollectDescendants(LocalName, OutNodes);
		}
	}
}

FString FVessaXmlNode::GetTextContent() const
{
	FString Out;
	AppendTextContent(Out);
	return Out;
}

void FVessaXmlNode::AppendTextContent(FString& Out) const
{
	if (IsText())
	{
		Out += Text;
		return;
	}
	for (const FVessaXmlNodePtr& Child : Children)
	{
		Child->AppendTextContent(Out);
	}
}

namespace VessaXmlReaderEntities
{
// A string that holds no reference is handed back as it is instead of copied.
FString DecodeOwned(FString&& Text)
{
	if (Text.View().find(u'&') == std::u16string_view::npos)
	{
		return std::move(Text);
	}
	return DecodeXmlEntities(Text);
}
}

namespace VessaXmlReaderNames
{
// The units a name may hold below 128, in one table read inline: a name is read for every tag
// and attribute. Filled from ICU itself rather than from the lyrics tables, which another file
// fills at start-up in an order this one cannot rely on.
struct FNameUnits
{
	bool bName[128];
};

FNameUnits MakeNameUnits()
{
	FNameUnits Units{};
	for (int32 C = 0; C < 128; ++C)
	{
		Units.bName[C] = u_isalnum(static_cast<UChar32>(C)) != 0 || C == u'-' || C == u'.' || C == u':' || C == u'_';
	}
	return Units;
}

// Filled during static initialisation, so parsing must not start earlier: until then the table is
// all zero and no ASCII unit would count as part of a name.
const FNameUnits NameUnits = MakeNameUnits();

inline bool IsNameUnit(TCHAR C)
{
	return C < 128 ? NameUnits.bName[C] : VessaLyricsText::IsLetterOrDigitBeyondAscii(C);
}
}

namespace VessaXmlReaderScan
{
// The scanning steps as file-local functions, so that the compiler folds them into the parse
// loops; called through the exported members they stay calls, once per unit of white space.
inline int32 SkipSpaces(std::u16string_view Source, int32 Position)
{
	const int32 Len = static_cast<int32>(Source.size());
	while (Position < Len && VessaLyricsText::IsSpace(Source[Position]))
	{
		++Position;
	}
	return Position;
}

// Leaves Position on the first unit that cannot belong to a name; an empty view is how callers
// notice a missing name. The first unit has no stricter rule, so a name may start with a digit or
// a hyphen.
inline std::u16string_view ReadName(std::u16string_view Source, int32& Position)
{
	const int32 Start = Position;
	const int32 Len = static_cast<int32>(Source.size());
	while (Position < Len && VessaXmlReaderNames::IsNameUnit(Source[Position]))
	{
		++Position;
	}
	return Source.substr(Start, Position - Start);
}
}

void FVessaXmlReader::Fail(const FString& Message)
{
	// Callers further out fail too; the innermost cause is what the user needs to see.
	if (Error.IsEmpty())
	{
		Error = Message;
	}
}

bool FVessaXmlReader::LookingAt(const TCHAR* Text) const
{
	// The clamp is needed because substr throws when its start lies past the end; at the end
	// itself it gives an empty view.
	return Source.substr(FMath::Min(Position, SourceLen())).starts_with(Text);
}

int32 FVessaXmlReader::FindFrom(const TCHAR* Text, int32 From) const
{
	const size_t Found = Source.find(Text, static_cast<size_t>(FMath::Min(From, SourceLen())));
	return Found == std::u16string_view::npos ? INDEX_NONE : static_cast<int32>(Found);
}

std::u16string_view FVessaXmlReader::ReadNameView()
{
	return VessaXmlReaderScan::ReadName(Source, Position);
}

FString FVessaXmlReader::ReadName()
{
	return FString(ReadNameView());
}

// Skips white space, comments, processing instructions and declarations in any mix, and stops at
// whatever else follows or at the end of Source. It fails only for an opener without its closer.
bool FVessaXmlReader::SkipMisc()
{
	while (true)
	{
		Position = VessaXmlReaderScan::SkipSpaces(Source, Position);
		const TCHAR* Opener = nullptr;
		const TCHAR* Closer = nullptr;
		const TCHAR* Message = nullptr;
		// The comment opener has to be tested before the bare "<!", which is its prefix; otherwise
		// a ">" inside a comment would end it.
		if (LookingAt(TEXT("<!--")))
		{
			Opener = TEXT("<!--"), Closer = TEXT("-->"), Message = TEXT("unterminated comment");
		}
		else if (LookingAt(TEXT("<?")))
		{
			Opener = TEXT("<?"), Closer = TEXT("?>"), Message = TEXT("unterminated processing instruction");
		}
		else if (LookingAt(TEXT("<!")))
		{
			Opener = TEXT("<!"), Closer = TEXT(">"), Message = TEXT("unterminated declaration");
		}
		else
		{
			return true;
		}
		// Starting after the opener keeps opener and closer from sharing units: in "<!-->" the
		// dashes belong to the opener, so the comment is still open.
		const int32 End = FindFrom(Closer, Position + FCString::Strlen(Opener));
		if (End == INDEX_NONE)
		{
			Fail(Message);
			return false;
		}
		Position = End + FCString::Strlen(Closer);
	}
}

namespace VessaXmlReaderTree
{
// Copies a flat node and its subtree into nodes that own their strings, so the result no longer
// depends on Source. The recursion is as deep as the elements nest, which MaxDepth has already
// limited during parsing.
FVessaXmlNodePtr BuildNode(const FVessaXmlFlatDocument& Doc, int32 Index)
{
	const FVessaXmlFlatNode& Flat = Doc.Nodes[Index];
	FVessaXmlNodePtr Node = MakeShared<FVessaXmlNode>();
	if (Flat.IsText())
	{
		Node->Text = Doc.GetText(Index);
		return Node;
	}
	Node->Name = FString(Flat.Name);
	for (int32 A = Flat.FirstAttribute; A < Flat.FirstAttribute + Flat.NumAttributes; ++A)
	{
		const FVessaXmlFlatAttribute& Attribute = Doc.Attributes[A];
		Node->Attributes.Add(FString(Attribute.Name), VessaXmlReaderEntities::DecodeOwned(FString(Attribute.RawValue)));
	}
	// Stepping by End goes from sibling to sibling. If element 0 holds element 1 with text 2, and
	// an empty element 3, their Ends are 4, 3, 3 and 4, so Child takes 1 and 3 and stops at 4.
	for (int32 Child = Index + 1; Child < Flat.End; Child = Doc.Nodes[Child].End)
	{
		Node->Children.Add(BuildNode(Doc, Child));
	}
	return Node;
}
}

FVessaXmlNodePtr FVessaXmlReader::ParseElement()
{
	FVessaXmlFlatDocument Doc;
	const int32 Root = ParseElement(Doc);
	return Root == INDEX_NONE ? nullptr : VessaXmlReaderTree::BuildNode(Doc, Root);
}

// Expects Position on "<" and leaves it after the element. On INDEX_NONE the nodes added so far
// stay in Doc without a finished End, so the caller must not walk that Doc.
int32 FVessaXmlReader::ParseElement(FVessaXmlFlatDocument& Doc)
{
	if (Position >= SourceLen() || Source[Position] != u'<')
	{
		Fail(TEXT("expected '<'"));
		return INDEX_NONE;
	}
	// Tested before the scope below raises Depth, so exactly MaxDepth nested levels are accepted.
	if (Depth >= MaxDepth)
	{
		Fail(FString::Printf(TEXT("elements nested deeper than %d"), MaxDepth));
		return INDEX_NONE;
	}
	// Lowers Depth on each way out, failures included, so that siblings do not add up as if they
	// were nested.
	struct FDepthScope
	{
		int32& Depth;
		explicit FDepthScope(int32& InDepth) : Depth(InDepth) { ++Depth; }
		~FDepthScope() { --Depth; }
	} DepthScope(Depth);

	++Position;
	// The node is addressed by index throughout, because parsing children grows Doc.Nodes and may
	// move the array, which would leave a held reference dangling.
	const int32 Index = Doc.Nodes.AddDefaulted();
	Doc.Nodes[Index].Name = VessaXmlReaderScan::ReadName(Source, Position);
	if (Doc.Nodes[Index].Name.empty())
	{
		Fail(TEXT("missing tag name"));
		return INDEX_NONE;
	}
	bool bSelfClosed = false;
	if (!ParseAttributes(Doc, Index, bSelfClosed))
	{
		return INDEX_NONE;
	}
	if (!bSelfClosed && !ParseContent(Doc, Index))
	{
		return INDEX_NONE;
	}
	// The descendants have been appended by now, so the array's length is the index after the last
	// of them. An element without children gets Index + 1.
	Doc.Nodes[Index].End = Doc.Nodes.Num();
	return Index;
}

bool FVessaXmlReader::ParseAttributes(FVessaXmlFlatDocument& Doc, int32 NodeIndex, bool& bOutSelfClosed)
{
	// A start tag is read to its end before any child adds attributes, so those of one node lie
	// side by side and a first index plus a count describes them.
	Doc.Nodes[NodeIndex].FirstAttribute = Doc.Attributes.Num();
	const std::u16string_view All = Source;
	while (true)
	{
		Position = VessaXmlReaderScan::SkipSpaces(Source, Position);
		if (Position >= SourceLen())
		{
			Fail(TEXT("unterminated start tag"));
			return false;
		}
		if (Source[Position] == u'/' && Position + 1 < SourceLen() && Source[Position + 1] == u'>')
		{
			Position += 2;
			bOutSelfClosed = true;
			return true;
		}
		if (Source[Position] == u'>')
		{
			++Position;
			return true;
		}
		const std::u16string_view AttributeName = VessaXmlReaderScan::ReadName(Source, Position);
		if (AttributeName.empty())
		{
			Fail(FString::Printf(TEXT("bad attribute in <%s>"), FString(Doc.Nodes[NodeIndex].Name)));
			return false;
		}
		Position = VessaXmlReaderScan::SkipSpaces(Source, Position);
		// Stays empty for an attribute without "=", which is accepted and stored.
		std::u16string_view Value;
		if (Position < SourceLen() && Source[Position] == u'=')
		{
			++Position;
			Position = VessaXmlReaderScan::SkipSpaces(Source, Position);
			if (Position >= SourceLen())
			{
				Fail(TEXT("unterminated attribute"));
				return false;
			}
			const TCHAR Quote = Source[Position];
			if (Quote == u'"' || Quote == u'\'')
			{
				// Only the same kind of quote ends the value, so an apostrophe or a ">" may stand
				// between double quotes.
				const size_t End = All.find(Quote, static_cast<size_t>(Position + 1));
				if (End == std::u16string_view::npos)
				{
					Fail(TEXT("unterminated attribute value"));
					return false;
				}
				Value = All.substr(Position + 1, End - Position - 1);
				Position = static_cast<int32>(End) + 1;
			}
			else
			{
				// An unquoted value ends at white space, ">" or "/", so a tag ending in a=1/>
				// yields the value 1 and still closes itself.
				const int32 Start = Position;
				while (Position < SourceLen() && !VessaLyricsText::IsSpace(Source[Position]) && Source[Position] != u'>' && Source[Position] != u'/')
				{
					++Position;
				}
				Value = All.substr(Start, Position - Start);
			}
		}
		Doc.Attributes.Add(FVessaXmlFlatAttribute{AttributeName, Value});
		++Doc.Nodes[NodeIndex].NumAttributes;
	}
}

bool FVessaXmlReader::ParseContent(FVessaXmlFlatDocument& Doc, int32 NodeIndex)
{
	const std::u16string_view All = Source;
	while (true)
	{
		if (Position >= SourceLen())
		{
			Fail(FString::Printf(TEXT("missing </%s>"), FString(Doc.Nodes[NodeIndex].Name)));
			return false;
		}
		if (Source[Position] != u'<')
		{
			// Text is stored raw, white space included. If no "<" follows, it runs to the end of
			// Source and the next round reports the missing end tag.
			const size_t Next = All.find(u'<', static_cast<size_t>(Position));
			const int32 End = Next == std::u16string_view::npos ? SourceLen() : static_cast<int32>(Next);
			const int32 TextIndex = Doc.Nodes.AddDefaulted();
			Doc.Nodes[TextIndex].RawText = All.substr(Position, End - Position);
			Doc.Nodes[TextIndex].End = TextIndex + 1;
			Position = End;
			continue;
		}
		// The unit after "<" tells markup apart, so an element start needs no prefix comparisons.
		const TCHAR Next = Position + 1 < SourceLen() ? Source[Position + 1] : TCHAR(0);
		// Has to come before the general "!" case, where SkipMisc would drop the section as a
		// declaration. The opener is 9 units long and the closer 3.
		if (Next == u'!' && LookingAt(TEXT("<![CDATA[")))
		{
			const int32 End = FindFrom(TEXT("]]>"), Position + 9);
			if (End == INDEX_NONE)
			{
				Fail(TEXT("unterminated CDATA"));
				return false;
			}
			const int32 TextIndex = Doc.Nodes.AddDefaulted();
			Doc.Nodes[TextIndex].RawText = All.substr(Position + 9, End - Position - 9);
			// Makes GetText and AppendTextContent leave the text undecoded, since "&" has no
			// special meaning in such a section.
			Doc.Nodes[TextIndex].bCData = true;
			Doc.Nodes[TextIndex].End = TextIndex + 1;
			Position = End + 3;
			continue;
		}
		if (Next == u'!' || Next == u'?')
		{
			if (!SkipMisc())
			{
				return false;
			}
			continue;
		}
		if (Next == u'/')
		{
			Position += 2;
			const std::u16string_view ClosingName = VessaXmlReaderScan::ReadName(Source, Position);
			Position = VessaXmlReaderScan::SkipSpaces(Source, Position);
			if (Position >= SourceLen() || Source[Position] != u'>')
			{
				Fail(TEXT("bad end tag"));
				return false;
			}
			++Position;
			// Compares whole names, prefix included, ignoring case: "P" closes "p", but "span"
			// does not close "tt:span".
			if (!VessaLyricsText::EqualsIgnoreCase(ClosingName, Doc.Nodes[NodeIndex].Name))
			{
				Fail(FString::Printf(TEXT("</%s> closes <%s>"), FString(ClosingName), FString(Doc.Nodes[NodeIndex].Name)));
				return false;
			}
			return true;
		}
		if (ParseElement(Doc) == INDEX_NONE)
		{
			return false;
		}
	}
}

namespace VessaXmlReaderEntities
{
// Zero appends nothing, and a value past the last code point becomes the replacement character.
// Above 0xFFFF a surrogate pair is written: 0x1F600 less 0x10000 is 0xF600, which gives 0xD83D and
// 0xDE00.
void AppendCodePoint(FString& Out, uint32 Code)
{
	if (Code == 0)
	{
		return;
	}
	if (Code > 0x10FFFF)
	{
		Out.AppendChar(TCHAR(0xFFFD));
	}
	else if (Code > 0xFFFF)
	{
		Code -= 0x10000;
		Out.AppendChar(TCHAR(0xD800 + (Code >> 10)));
		Out.AppendChar(TCHAR(0xDC00 + (Code & 0x3FF)));
	}
	else
	{
		Out.AppendChar(TCHAR(Code));
	}
}

int32 HexDigitValue(TCHAR C)
{
	if (C >= u'0' && C <= u'9') return C - u'0';
	if (C >= u'a' && C <= u'f') return C - u'a' + 10;
	if (C >= u'A' && C <= u'F') return C - u'A' + 10;
	return 0;
}

// Resolves the name of one reference into Out; false for a name that is not a reference.
bool AppendReference(FString& Out, std::u16string_view Name)
{
	const FString Lower = FString(Name).ToLower();
	if (Lower == TEXT("amp")) { Out.AppendChar(u'&'); return true; }
	if (Lower == TEXT("lt")) { Out.AppendChar(u'<'); return true; }
	if (Lower == TEXT("gt")) { Out.AppendChar(u'>'); return true; }
	if (Lower == TEXT("quot")) { Out.AppendChar(u'"'); return true; }
	if (Lower == TEXT("apos")) { Out.AppendChar(u'\''); return true; }
	if (Name.size() >= 2 && Name[0] == u'#' && (Name[1] == u'x' || Name[1] == u'X'))
	{
		// At most seven digits fit in the reach of a reference, so this cannot overflow.
		uint32 Code = 0;
		for (const TCHAR C : Name.substr(2))
		{
			Code = (Code << 4) + static_cast<uint32>(HexDigitValue(C));
		}
		AppendCodePoint(Out, Code);
		return true;
	}
	// The caller's reach leaves at most eight digits here, so the largest value is 99999999 and
	// fits. The first unit that is no digit ends the number.
	if (!Name.empty() && Name[0] == u'#')
	{
		uint32 Code = 0;
		for (const TCHAR C : Name.substr(1))
		{
			if (C < u'0' || C > u'9')
			{
				break;
			}
			Code = Code * 10 + static_cast<uint32>(C - u'0');
		}
		AppendCodePoint(Out, Code);
		return true;
	}
	return false;
}
}

// Decodes in one pass and does not scan its own output again, so "&amp;lt;" becomes "&lt;" and
// stops there. An "&" that starts no known reference is copied as it stands.
FString DecodeXmlEntities(const FString& Text)
{
	int32 FirstAmpersand = INDEX_NONE;
	if (!Text.FindChar(TEXT('&'), FirstAmpersand))
	{
		return Text;
	}
	// A name longer than any reference needs: the search for its ";" stops here.
	constexpr size_t MaxReach = 10;
	const std::u16string_view All = Text.View();
	FString Out;
	// The input length is enough: "&lt;" shrinks from four units to one, and a reference that
	// yields a surrogate pair takes at least eight.
	Out.Reserve(Text.Len());
	Out.Append(*Text, FirstAmpersand);
	size_t I = static_cast<size_t>(FirstAmpersand);
	while (I < All.size())
	{
		if (All[I] == u'&')
		{
			const size_t Semi = All.find(u';', I + 1);
			// The distance is the name's length plus one, so names of up to nine units are tried;
			// "#x10FFFF" has eight.
			if (Semi != std::u16string_view::npos && Semi - I <= MaxReach
				&& VessaXmlReaderEntities::AppendReference(Out, All.substr(I + 1, Semi - I - 1)))
			{
				I = Semi + 1;
				continue;
			}
		}
		Out.AppendChar(All[I]);
		++I;
	}
	return Out;
}

bool FVessaXmlFlatDocument::HasLocalName(int32 Index, const TCHAR* LocalName) const
{
	// The local name is what follows the last colon, so it is the name's tail of the wanted
	// length with a colon or nothing before it; a wanted name holding a colon never matches.
	// Asked of every element a search or a paragraph walk passes: no search for the colon.
	const std::u16string_view All = Nodes[Index].Name;
	const std::u16string_view Wanted(LocalName);
	if (All.empty() || Wanted.size() > All.size() || Wanted.find(u':') != std::u16string_view::npos)
	{
		return false;
	}
	// For "tt:span" and "span" Start is 3 and unit 2 is the colon, so it matches; for "xspan"
	// Start is 1 and unit 0 is "x", so it does not.
	const size_t Start = All.size() - Wanted.size();
	return (Start == 0 || All[Start - 1] == u':') && VessaLyricsText::EqualsIgnoreCase(All.substr(Start), Wanted);
}

// Compares the full name, prefix included, ignoring case. Null means the attribute is absent,
// while a pointer to an empty view means it has no value. The pointer aims into Attributes and
// holds only until that array changes.
const std::u16string_view* FVessaXmlFlatDocument::FindRawAttribute(int32 Index, const TCHAR* AttributeName) const
{
	const FVessaXmlFlatNode& Node = Nodes[Index];
	// Measured once, not for every attribute compared.
	const std::u16string_view Wanted(AttributeName);
	// A repeated attribute replaces the earlier one, so the last of that name counts.
	for (int32 A = Node.FirstAttribute + Node.NumAttributes - 1; A >= Node.FirstAttribute; --A)
	{
		if (VessaLyricsText::EqualsIgnoreCase(Attributes[A].Name, Wanted))
		{
			return &Attributes[A].RawValue;
		}
	}
	return nullptr;
}

FString FVessaXmlFlatDocument::GetAttribute(int32 Index, const TCHAR* AttributeName) const
{
	const std::u16string_view* Raw = FindRawAttribute(Index, AttributeName);
	return Raw ? VessaXmlReaderEntities::DecodeOwned(FString(*Raw)) : FString();
}

FString FVessaXmlFlatDocument::GetText(int32 Index) const
{
	const FVessaXmlFlatNode& Node = Nodes[Index];
	return Node.bCData ? FString(Node.RawText) : VessaXmlReaderEntities::DecodeOwned(FString(Node.RawText));
}

// Scans the index range instead of recursing. Index may itself be a text node: its End is Index +
// 1, so just that node is visited.
void FVessaXmlFlatDocument::AppendTextContent(int32 Index, FString& Out) const
{
	for (int32 I = Index; I < Nodes[Index].End; ++I)
	{
		const FVessaXmlFlatNode& Node = Nodes[I];
		if (!Node.IsText())
		{
			continue;
		}
		if (Node.bCData || Node.RawText.find(u'&') == std::u16string_view::npos)
		{
			Out.Append(Node.RawText.data(), static_cast<int32>(Node.RawText.size()));
		}
		else
		{
			Out += GetText(I);
		}
	}
}

FString FVessaXmlFlatDocument::GetTextContent(int32 Index) const
{
	FString Out;
	AppendTextContent(Index, Out);
	return Out;
}

// Index order is document order, so a plain scan meets the same first match as a depth-first
// search.
int32 FVessaXmlFlatDocument::FindDescendant(int32 Index, const TCHAR* LocalName) const
{
	for (int32 I = Index + 1; I < Nodes[Index].End; ++I)
	{
		if (HasLocalName(I, LocalName))
		{
			return I;
		}
	}
	return INDEX_NONE;
}

void FVessaXmlFlatDocument::CollectDescendants(int32 Index, const TCHAR* LocalName, TArray<int32>& OutNodes) const
{
	for (int32 I = Index + 1; I < Nodes[Index].End;)
	{
		if (HasLocalName(I, LocalName))
		{
			OutNodes.Add(I);
			// Jumping to End passes over matches nested in this one, whereas the single step below
			// goes on into the element's children.
			I = Nodes[I].End;
		}
		else
		{
			++I;
		}
	}
}
