#include "Lyrics/VessaXmlReader.h"

#include "Lyrics/VessaLyricsText.h"

#include <string_view>
#include <utility>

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

FString FVessaXmlNode::GetAttribute(const TCHAR* AttributeName) const
{
	const FString* Value = Attributes.Find(FString(AttributeName));
	return Value ? *Value : FString();
}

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
	return Source.View().substr(FMath::Min(Position, Source.Len())).starts_with(Text);
}

int32 FVessaXmlReader::FindFrom(const TCHAR* Text, int32 From) const
{
	const size_t Found = Source.View().find(Text, static_cast<size_t>(FMath::Min(From, Source.Len())));
	return Found == std::u16string_view::npos ? INDEX_NONE : static_cast<int32>(Found);
}

void FVessaXmlReader::SkipWhitespace()
{
	while (Position < Source.Len() && VessaLyricsText::IsSpace(Source[Position]))
	{
		++Position;
	}
}

FString FVessaXmlReader::ReadName()
{
	const int32 Start = Position;
	while (Position < Source.Len())
	{
		const TCHAR C = Source[Position];
		if (!VessaLyricsText::IsLetterOrDigit(C) && C != u'-' && C != u'.' && C != u':' && C != u'_')
		{
			break;
		}
		++Position;
	}
	return Source.Mid(Start, Position - Start);
}

bool FVessaXmlReader::SkipMisc()
{
	while (true)
	{
		SkipWhitespace();
		const TCHAR* Opener = nullptr;
		const TCHAR* Closer = nullptr;
		const TCHAR* Message = nullptr;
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
		const int32 End = FindFrom(Closer, Position + FCString::Strlen(Opener));
		if (End == INDEX_NONE)
		{
			Fail(Message);
			return false;
		}
		Position = End + FCString::Strlen(Closer);
	}
}

FVessaXmlNodePtr FVessaXmlReader::ParseElement()
{
	if (Position >= Source.Len() || Source[Position] != u'<')
	{
		Fail(TEXT("expected '<'"));
		return nullptr;
	}
	if (Depth >= MaxDepth)
	{
		Fail(FString::Printf(TEXT("elements nested deeper than %d"), MaxDepth));
		return nullptr;
	}
	struct FDepthScope
	{
		int32& Depth;
		explicit FDepthScope(int32& InDepth) : Depth(InDepth) { ++Depth; }
		~FDepthScope() { --Depth; }
	} DepthScope(Depth);

	++Position;
	FVessaXmlNodePtr Node = MakeShared<FVessaXmlNode>();
	Node->Name = ReadName();
	if (Node->Name.IsEmpty())
	{
		Fail(TEXT("missing tag name"));
		return nullptr;
	}
	bool bSelfClosed = false;
	if (!ParseAttributes(*Node, bSelfClosed))
	{
		return nullptr;
	}
	if (!bSelfClosed && !ParseContent(*Node))
	{
		return nullptr;
	}
	return Node;
}

bool FVessaXmlReader::ParseAttributes(FVessaXmlNode& Node, bool& bOutSelfClosed)
{
	while (true)
	{
		SkipWhitespace();
		if (Position >= Source.Len())
		{
			Fail(TEXT("unterminated start tag"));
			return false;
		}
		if (LookingAt(TEXT("/>")))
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
		const FString AttributeName = ReadName();
		if (AttributeName.IsEmpty())
		{
			Fail(FString::Printf(TEXT("bad attribute in <%s>"), Node.Name));
			return false;
		}
		SkipWhitespace();
		FString Value;
		if (Position < Source.Len() && Source[Position] == u'=')
		{
			++Position;
			SkipWhitespace();
			if (Position >= Source.Len())
			{
				Fail(TEXT("unterminated attribute"));
				return false;
			}
			const TCHAR Quote = Source[Position];
			if (Quote == u'"' || Quote == u'\'')
			{
				const TCHAR QuoteText[2] = {Quote, 0};
				const int32 End = FindFrom(QuoteText, Position + 1);
				if (End == INDEX_NONE)
				{
					Fail(TEXT("unterminated attribute value"));
					return false;
				}
				Value = Source.Mid(Position + 1, End - Position - 1);
				Position = End + 1;
			}
			else
			{
				const int32 Start = Position;
				while (Position < Source.Len() && !VessaLyricsText::IsSpace(Source[Position]) && Source[Position] != u'>' && Source[Position] != u'/')
				{
					++Position;
				}
				Value = Source.Mid(Start, Position - Start);
			}
		}
		Node.Attributes.Add(AttributeName, VessaXmlReaderEntities::DecodeOwned(std::move(Value)));
	}
}

bool FVessaXmlReader::ParseContent(FVessaXmlNode& Node)
{
	while (true)
	{
		if (Position >= Source.Len())
		{
			Fail(FString::Printf(TEXT("missing </%s>"), Node.Name));
			return false;
		}
		if (Source[Position] != u'<')
		{
			const int32 Next = FindFrom(TEXT("<"), Position);
			const int32 End = Next == INDEX_NONE ? Source.Len() : Next;
			FVessaXmlNodePtr TextNode = MakeShared<FVessaXmlNode>();
			TextNode->Text = VessaXmlReaderEntities::DecodeOwned(Source.Mid(Position, End - Position));
			Node.Children.Add(TextNode);
			Position = End;
			continue;
		}
		if (LookingAt(TEXT("<![CDATA[")))
		{
			const int32 End = FindFrom(TEXT("]]>"), Position + 9);
			if (End == INDEX_NONE)
			{
				Fail(TEXT("unterminated CDATA"));
				return false;
			}
			FVessaXmlNodePtr TextNode = MakeShared<FVessaXmlNode>();
			TextNode->Text = Source.Mid(Position + 9, End - Position - 9);
			Node.Children.Add(TextNode);
			Position = End + 3;
			continue;
		}
		if (LookingAt(TEXT("<!")) || LookingAt(TEXT("<?")))
		{
			if (!SkipMisc())
			{
				return false;
			}
			continue;
		}
		if (LookingAt(TEXT("</")))
		{
			Position += 2;
			const FString ClosingName = ReadName();
			SkipWhitespace();
			if (Position >= Source.Len() || Source[Position] != u'>')
			{
				Fail(TEXT("bad end tag"));
				return false;
			}
			++Position;
			if (!ClosingName.Equals(Node.Name, ESearchCase::IgnoreCase))
			{
				Fail(FString::Printf(TEXT("</%s> closes <%s>"), ClosingName, Node.Name));
				return false;
			}
			return true;
		}
		FVessaXmlNodePtr Child = ParseElement();
		if (!Child)
		{
			return false;
		}
		Node.Children.Add(Child);
	}
}

namespace VessaXmlReaderEntities
{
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
	Out.Reserve(Text.Len());
	Out.Append(*Text, FirstAmpersand);
	size_t I = static_cast<size_t>(FirstAmpersand);
	while (I < All.size())
	{
		if (All[I] == u'&')
		{
			const size_t Semi = All.find(u';', I + 1);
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
