/*
 * Converts IPv4 addresses and ports between text, numbers and the address types. SetIp and Parse
 * share one strict parser and differ in what may follow the address; both write their result only
 * after the whole text has been accepted. Addresses are held as one number with the first octet in
 * the highest byte.
 */
#include "IPAddress.h"
#include "Interfaces/IPv4/IPv4Address.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"

namespace
{
// Parses a decimal number of 1..MaxDigits digits without a leading zero (so "010" is refused
// rather than guessed as octal or decimal). Advances Pos past it.
bool ParseDecimal(const TCHAR* Text, int32 Length, int32& Pos, int32 MaxDigits, uint32 MaxValue, uint32& Out)
{
	const int32 Start = Pos;
	uint32 Value = 0;
	// The digit limit also rules out overflow: five digits reach at most 99999 before the range
	// check.
	while (Pos < Length && Text[Pos] >= u'0' && Text[Pos] <= u'9' && Pos - Start < MaxDigits)
	{
		Value = Value * 10 + static_cast<uint32>(Text[Pos] - u'0');
		++Pos;
	}
	const int32 Digits = Pos - Start;
	if (Digits == 0 || (Digits > 1 && Text[Start] == u'0') || Value > MaxValue)
	{
		return false;
	}
	if (Pos < Length && Text[Pos] >= u'0' && Text[Pos] <= u'9')
	{
		return false; // too many digits
	}
	Out = Value;
	return true;
}

// Stops right after the fourth octet and leaves the rest of the text to the caller. OutIp is
// untouched on failure.
bool ParseIPv4(const TCHAR* Text, int32 Length, int32& Pos, uint32& OutIp)
{
	uint32 Ip = 0;
	for (int32 Part = 0; Part < 4; ++Part)
	{
		if (Part > 0)
		{
			if (Pos >= Length || Text[Pos] != u'.')
			{
				return false;
			}
			++Pos;
		}
		uint32 Octet = 0;
		if (!ParseDecimal(Text, Length, Pos, 3, 255, Octet))
		{
			return false;
		}
		Ip = (Ip << 8) | Octet;
	}
	OutIp = Ip;
	return true;
}

FString FormatIPv4(uint32 Ip)
{
	return FString::Printf(TEXT("%u.%u.%u.%u"), (Ip >> 24) & 0xff, (Ip >> 16) & 0xff, (Ip >> 8) & 0xff, Ip & 0xff);
}
}

void FInternetAddr::SetIp(const TCHAR* InAddr, bool& bIsValid)
{
	bIsValid = false;
	if (!InAddr)
	{
		return;
	}
	const int32 Length = static_cast<int32>(std::char_traits<TCHAR>::length(InAddr));
	int32 Pos = 0;
	uint32 NewIp = 0;
	if (!ParseIPv4(InAddr, Length, Pos, NewIp))
	{
		return;
	}
	uint32 NewPort = 0;
	bool bHasPort = false;
	if (Pos < Length)
	{
		if (InAddr[Pos] != u':')
		{
			return;
		}
		++Pos;
		if (!ParseDecimal(InAddr, Length, Pos, 5, 65535, NewPort) || NewPort == 0 || Pos != Length)
		{
			return;
		}
		bHasPort = true;
	}
	Ip = NewIp;
	if (bHasPort)
	{
		Port = static_cast<int32>(NewPort);
	}
	bIsValid = true;
}

FString FInternetAddr::ToString(bool bAppendPort) const
{
	FString Result = FormatIPv4(Ip);
	if (bAppendPort)
	{
		Result += FString::Printf(TEXT(":%d"), Port);
	}
	return Result;
}

const FIPv4Address FIPv4Address::Any(0u);
const FIPv4Address FIPv4Address::InternalLoopback(127, 0, 0, 1);

bool FIPv4Address::Parse(const FString& AddressString, FIPv4Address& OutAddress)
{
	int32 Pos = 0;
	uint32 Ip = 0;
	if (!ParseIPv4(*AddressString, AddressString.Len(), Pos, Ip) || Pos != AddressString.Len())
	{
		return false;
	}
	OutAddress.Value = Ip;
	return true;
}

FString FIPv4Address::ToString() const
{
	return FormatIPv4(Value);
}

// The port is narrowed to 16 bits, so one outside 0 to 65535 would wrap.
FIPv4Endpoint::FIPv4Endpoint(const FInternetAddr& InternetAddr)
{
	uint32 Ip = 0;
	InternetAddr.GetIp(Ip);
	Address = FIPv4Address(Ip);
	Port = static_cast<uint16>(InternetAddr.GetPort());
}

// Makes a new object on each call; changing it does not affect the endpoint.
TSharedRef<FInternetAddr> FIPv4Endpoint::ToInternetAddr() const
{
	TSharedRef<FInternetAddr> Addr = MakeShared<FInternetAddr>();
	Addr->SetIp(Address.Value);
	Addr->SetPort(Port);
	return Addr;
}

FString FIPv4Endpoint::ToString() const
{
	return FString::Printf(TEXT("%s:%d"), *Address.ToString(), static_cast<int32>(Port));
}
