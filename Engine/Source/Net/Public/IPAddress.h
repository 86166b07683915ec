#pragma once
// FInternetAddr: an IPv4 address and port. Text is numeric only ("a.b.c.d", optionally with
// ":port"); nothing here ever asks a name service.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Templates/SharedPointer.h"

#include "SocketTypes.h"

class NET_API FInternetAddr
{
public:
	FInternetAddr() = default;

	// Host byte order: 127.0.0.1 is 0x7f000001.
	void SetIp(uint32 InAddr) { Ip = InAddr; }
	void GetIp(uint32& OutAddr) const { OutAddr = Ip; }
	// Four decimal parts 0..255, no blanks and no leading zeros, optionally followed by ":port"
	// (1..65535), which then sets the port too. Anything else clears bIsValid and changes nothing.
	void SetIp(const TCHAR* InAddr, bool& bIsValid);
	void SetPort(int32 InPort) { Port = InPort >= 0 && InPort <= 65535 ? InPort : 0; }
	int32 GetPort() const { return Port; }

	void SetAnyAddress() { Ip = 0; }
	void SetBroadcastAddress() { Ip = 0xffffffffu; }
	void SetLoopbackAddress() { Ip = 0x7f000001u; }
	bool IsLoopback() const { return (Ip >> 24) == 127; }
	// A concrete address: not the any-address.
	bool IsValid() const { return Ip != 0; }

	// "a.b.c.d", or "a.b.c.d:port" with bAppendPort.
	FString ToString(bool bAppendPort) const;
	TSharedRef<FInternetAddr> Clone() const { return MakeShared<FInternetAddr>(*this); }

	bool operator==(const FInternetAddr& Other) const { return Ip == Other.Ip && Port == Other.Port; }
	bool operator!=(const FInternetAddr& Other) const { return !(*this == Other); }
	friend uint32 GetTypeHash(const FInternetAddr& Addr) { return HashCombine(Addr.Ip, static_cast<uint32>(Addr.Port)); }

private:
	uint32 Ip = 0;
	int32 Port = 0;
};
