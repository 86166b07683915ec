#include "Engine/URL.h"
#include "Misc/CString.h"

FUrlConfig FURL::UrlConfig;

namespace
{
// A port is all decimal digits and fits 0..65535; anything else makes the URL invalid rather
// than quietly reading as port 0.
bool ParsePort(const FString& Text, int32& OutPort)
{
	if (Text.IsEmpty() || Text.Len() > 5) return false;
	int32 Value = 0;
	for (TCHAR C : Text)
	{
		if (C < u'0' || C > u'9') return false;
		Value = Value * 10 + (C - u'0');
	}
	if (Value > 65535) return false;
	OutPort = Value;
	return true;
}

bool LooksLikeHost(const FString& Part, bool bFarHost)
{
	if (Part.IsEmpty()) return false;
	if (bFarHost || Part[0] == u'[') return true;
	FString Name = Part;
	int32 Colon = INDEX_NONE;
	if (Name.FindChar(u':', Colon))
	{
		// "name:port" names a host whatever the name looks like.
		int32 Port = 0;
		if (ParsePort(Name.RightChop(Colon + 1), Port)) return true;
		Name = Name.Left(Colon);
	}
	if (Name.Equals(TEXT("localhost"), ESearchCase::IgnoreCase)) return true;
	if (Name.EndsWith(TEXT(".umap"), ESearchCase::IgnoreCase)) return false;
	int32 Dot = INDEX_NONE;
	return Name.FindChar(u'.', Dot) && Dot > 0;
}
}

FURL::FURL()
	: Protocol(UrlConfig.DefaultProtocol)
	, Host(UrlConfig.DefaultHost)
	, Port(UrlConfig.DefaultPort)
	, Map(UrlConfig.DefaultMap)
	, Portal(UrlConfig.DefaultPortal)
{
}

FURL::FURL(const TCHAR* TextURL)
	: FURL(nullptr, TextURL, TRAVEL_Absolute)
{
}

FURL::FURL(const FURL* Base, const TCHAR* TextURL, ETravelType Type)
	: FURL()
{
	if (Base && Type == TRAVEL_Relative)
	{
		Protocol = Base->Protocol;
		Host = Base->Host;
		Map = Base->Map;
		Portal = Base->Portal;
		Port = Base->Port;
	}
	if (Base && (Type == TRAVEL_Relative || Type == TRAVEL_Partial)) Op = Base->Op;

	FString Text(TextURL ? TextURL : u"");
	while (!Text.IsEmpty() && Text[0] == u' ') Text.RightChopInline(1);

	// Options and portal: every '?' starts an option, '#' the portal.
	int32 Split = INDEX_NONE;
	for (int32 I = 0; I < Text.Len(); ++I)
		if (Text[I] == u'?' || Text[I] == u'#') { Split = I; break; }
	if (Split != INDEX_NONE)
	{
		int32 I = Split;
		while (I < Text.Len())
		{
			const TCHAR Kind = Text[I];
			int32 Next = I + 1;
			while (Next < Text.Len() && Text[Next] != u'?' && Text[Next] != u'#') ++Next;
			const FString Word = Text.Mid(I + 1, Next - I - 1);
			if (Kind == u'?')
			{
				if (!Word.IsEmpty()) AddOption(*Word);
			}
			else
			{
				Portal = Word;
			}
			I = Next;
		}
		Text.LeftInline(Split);
	}

	if (Text.IsEmpty()) return;

	// A path (/Game/Maps/Arena) is a map on this machine.
	if (Text[0] == u'/' && !(Text.Len() > 1 && Text[1] == u'/'))
	{
		Map = Text;
		Host = UrlConfig.DefaultHost;
		return;
	}

	// A protocol only counts when "//" follows it, so "localhost:7777" stays a host and port.
	const int32 Scheme = Text.Find(TEXT("://"), ESearchCase::CaseSensitive);
	int32 FirstSlash = INDEX_NONE;
	Text.FindChar(u'/', FirstSlash);
	bool bFarHost = false;
	if (Scheme > 0 && (FirstSlash == INDEX_NONE || Scheme < FirstSlash))
	{
		Protocol = Text.Left(Scheme);
		Text.RightChopInline(Scheme + 1);
	}
	if (Text.StartsWith(TEXT("//")))
	{
		Text.RightChopInline(2);
		Host = FString();
		bFarHost = true;
	}

	int32 Slash = INDEX_NONE;
	Text.FindChar(u'/', Slash);
	const FString HostPart = Slash == INDEX_NONE ? Text : Text.Left(Slash);
	FString Rest = Slash == INDEX_NONE ? FString() : Text.RightChop(Slash + 1);

	if (LooksLikeHost(HostPart, bFarHost))
	{
		FString HostName = HostPart;
		// Colons inside an IPv6 literal's brackets are not the port's.
		const int32 Bracket = HostName.Find(TEXT("]"), ESearchCase::CaseSensitive);
		const int32 Colon = HostName.Find(TEXT(":"), ESearchCase::CaseSensitive, ESearchDir::FromStart, Bracket == INDEX_NONE ? 0 : Bracket);
		if (Colon != INDEX_NONE)
		{
			if (!ParsePort(HostName.RightChop(Colon + 1), Port))
			{
				*this = FURL();
				Valid = 0;
				return;
			}
			HostName.LeftInline(Colon);
		}
		if (HostName.StartsWith(TEXT("[")) && HostName.EndsWith(TEXT("]"))) HostName = HostName.Mid(1, HostName.Len() - 2);
		Host = HostName;
		Map = Protocol.Equals(UrlConfig.DefaultProtocol, ESearchCase::IgnoreCase) ? UrlConfig.DefaultMap : FString();
	}
	else
	{
		Rest = Text;
	}

	if (!Rest.IsEmpty()) Map = Rest;
}

bool FURL::IsInternal() const
{
	return Protocol.Equals(UrlConfig.DefaultProtocol, ESearchCase::IgnoreCase);
}

bool FURL::IsLocalInternal() const
{
	return IsInternal() && Host.IsEmpty();
}

const TCHAR* FURL::GetOption(const TCHAR* Match, const TCHAR* Default) const
{
	const int32 Len = FCString::Strlen(Match);
	if (Len <= 0) return Default;
	for (const FString& Option : Op)
	{
		const TCHAR* S = *Option;
		if (Option.Len() >= Len && FCString::Strnicmp(S, Match, Len) == 0)
		{
			if (S[Len - 1] == u'=' || S[Len] == u'=' || S[Len] == 0) return S + Len;
		}
	}
	return Default;
}

bool FURL::HasOption(const TCHAR* Test) const
{
	return GetOption(Test, nullptr) != nullptr;
}

void FURL::AddOption(const TCHAR* Str)
{
	const FString Option(Str ? Str : u"");
	int32 Equals = INDEX_NONE;
	const FString Key = Option.FindChar(u'=', Equals) ? Option.Left(Equals) : Option;
	for (FString& Existing : Op)
	{
		int32 ExistingEquals = INDEX_NONE;
		const FString ExistingKey = Existing.FindChar(u'=', ExistingEquals) ? Existing.Left(ExistingEquals) : Existing;
		if (ExistingKey.Equals(Key, ESearchCase::IgnoreCase))
		{
			Existing = Option;
			return;
		}
	}
	Op.Add(Option);
}

void FURL::RemoveOption(const TCHAR* Key)
{
	if (!Key || !*Key) return;
	const FString WantedKey(Key);
	for (int32 I = Op.Num() - 1; I >= 0; --I)
	{
		int32 Equals = INDEX_NONE;
		const FString OptionKey = Op[I].FindChar(u'=', Equals) ? Op[I].Left(Equals) : Op[I];
		if (OptionKey.Equals(WantedKey, ESearchCase::IgnoreCase)) Op.RemoveAt(I);
	}
}

FString FURL::GetHostPortString() const
{
	int32 Colon = INDEX_NONE;
	const FString HostText = Host.FindChar(u':', Colon) ? FString(TEXT("[")) + Host + TEXT("]") : Host;
	return FString::Printf(TEXT("%s:%d"), HostText, Port);
}

FString FURL::GetOptionsString() const
{
	FString Options;
	for (const FString& Option : Op) Options += TEXT("?") + Option;
	return Options;
}

FString FURL::GetShortMapName() const
{
	FString Name = Map;
	int32 Slash;
	if (Name.FindLastChar(TEXT('/'), Slash)) Name = Name.Mid(Slash + 1);
	int32 Dot;
	if (Name.FindChar(TEXT('.'), Dot)) Name = Name.Left(Dot);
	return Name;
}

namespace
{
bool URLSameFieldsExactly(const FURL& A, const FURL& B)
{
	return A.Valid == B.Valid && A.Port == B.Port && A.Protocol.Equals(B.Protocol, ESearchCase::CaseSensitive) &&
		A.Host.Equals(B.Host, ESearchCase::CaseSensitive) && A.Map.Equals(B.Map, ESearchCase::CaseSensitive) &&
		A.Portal.Equals(B.Portal, ESearchCase::CaseSensitive) && A.Op == B.Op;
}

// How a URL has always been written: what differs from the defaults, nothing more.
FString UsualURLString(const FURL& URL, bool FullyQualified)
{
	const FUrlConfig& Config = FURL::UrlConfig;
	FString Result;
	if (!URL.Protocol.Equals(Config.DefaultProtocol, ESearchCase::IgnoreCase) || FullyQualified)
	{
		Result += URL.Protocol;
		Result += TEXT(":");
		if (!URL.Host.Equals(Config.DefaultHost)) Result += TEXT("//");
	}
	if (!URL.Host.Equals(Config.DefaultHost) || URL.Port != Config.DefaultPort)
	{
		Result += URL.GetHostPortString();
		Result += TEXT("/");
	}
	Result += URL.Map;
	return Result;
}

FString URLOptionsAndPortal(const FURL& URL)
{
	FString Result;
	for (const FString& Option : URL.Op)
	{
		Result += TEXT("?");
		Result += Option;
	}
	if (!URL.Portal.IsEmpty())
	{
		Result += TEXT("#");
		Result += URL.Portal;
	}
	return Result;
}
}

// Travel URLs go to peers as text: a URL is written as it always was, unless that text would
// read back as another URL ("C://" written "C:" reads as a map, a map "//" as an empty far
// host). Then the first of a few longer spellings that reads back as this URL is written.
FString FURL::ToString(bool FullyQualified) const
{
	const FString Usual = UsualURLString(*this, FullyQualified) + URLOptionsAndPortal(*this);
	if (!Valid || URLSameFieldsExactly(FURL(nullptr, *Usual, TRAVEL_Absolute), *this)) return Usual;
	const FString Tail = TEXT("/") + Map + URLOptionsAndPortal(*this);
	const bool bWithProtocol = !Protocol.Equals(UrlConfig.DefaultProtocol, ESearchCase::IgnoreCase) || FullyQualified;
	// A host that itself starts and ends as a bracketed literal ("[]", "[a]") loses one pair of
	// brackets on reading unless it is given another.
	const FString Bracketed = FString::Printf(TEXT("[%s]:%d"), *Host, Port);
	const FString Candidates[] = {
		// The far-host marker the usual spelling leaves out for the default host.
		bWithProtocol && !Usual.StartsWith(Protocol + TEXT("://")) ? Protocol + TEXT("://") + Usual.RightChop(Protocol.Len() + 1) : FString(),
		// Host and port spelled out, so that nothing of the map can be read as either.
		bWithProtocol ? FString() : GetHostPortString() + Tail,
		Protocol + TEXT("://") + GetHostPortString() + Tail,
		bWithProtocol ? FString() : Bracketed + Tail,
		Protocol + TEXT("://") + Bracketed + Tail,
	};
	for (const FString& Candidate : Candidates)
		if (!Candidate.IsEmpty() && URLSameFieldsExactly(FURL(nullptr, *Candidate, TRAVEL_Absolute), *this)) return Candidate;
	return Usual;
}

bool FURL::operator==(const FURL& Other) const
{
	if (!Protocol.Equals(Other.Protocol, ESearchCase::IgnoreCase) || !Host.Equals(Other.Host, ESearchCase::IgnoreCase)
		|| Port != Other.Port || !Map.Equals(Other.Map, ESearchCase::IgnoreCase) || !Portal.Equals(Other.Portal, ESearchCase::IgnoreCase)
		|| Op.Num() != Other.Op.Num())
	{
		return false;
	}
	for (int32 I = 0; I < Op.Num(); ++I)
		if (!Op[I].Equals(Other.Op[I], ESearchCase::IgnoreCase)) return false;
	return true;
}
