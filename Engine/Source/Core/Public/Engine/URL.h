#pragma once
// A travel URL: [protocol:][//]host[:port]/map?Option=Value?Switch#portal, or a bare map
// (/Game/Maps/Arena?Listen). Options keep their order and spelling; lookups ignore case.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"

enum ETravelType
{
	TRAVEL_Absolute, // take nothing from the base URL
	TRAVEL_Partial,  // keep the base URL's options
	TRAVEL_Relative, // keep the base URL's protocol, host, port, map, portal and options
};

struct FUrlConfig
{
	FString DefaultProtocol = TEXT("unreal");
	FString DefaultHost;
	int32 DefaultPort = 7777;
	FString DefaultPortal;
	// The map a URL names when it gives none.
	FString DefaultMap;
};

struct FURL
{
	FString Protocol;
	FString Host;
	int32 Port = 7777;
	// False when the text could not be read as a URL; the other fields are then the defaults.
	int32 Valid = 1;
	FString Map;
	TArray<FString> Op;
	FString Portal;

	CORE_API static FUrlConfig UrlConfig;

	CORE_API FURL();
	CORE_API explicit FURL(const TCHAR* TextURL);
	CORE_API FURL(const FURL* Base, const TCHAR* TextURL, ETravelType Type);

	bool IsValid() const { return Valid != 0; }
	// True when the URL names a remote host rather than a map to load here.
	CORE_API bool IsInternal() const;
	CORE_API bool IsLocalInternal() const;

	// Match is "Key=" or "Switch". Returns the text after Match in the first option that starts
	// with it (ignoring case) and ends or continues with '=' there; Default when none does.
	CORE_API const TCHAR* GetOption(const TCHAR* Match, const TCHAR* Default) const;
	CORE_API bool HasOption(const TCHAR* Test) const;
	// Replaces an option with the same key, else appends.
	CORE_API void AddOption(const TCHAR* Str);
	CORE_API void RemoveOption(const TCHAR* Key);

	CORE_API FString GetHostPortString() const;
	// The options as a game mode reads them: "?A=1?B".
	CORE_API FString GetOptionsString() const;
	// The map's last path part without its object name: "/Game/Maps/Arena.Arena" gives "Arena".
	CORE_API FString GetShortMapName() const;
	CORE_API FString ToString(bool FullyQualified = false) const;
	CORE_API bool operator==(const FURL& Other) const;
};
