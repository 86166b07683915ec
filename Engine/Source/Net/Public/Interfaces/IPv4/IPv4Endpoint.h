#pragma once
// FIPv4Endpoint: an address and a port, as the TCP listener binds and reports peers.
#include "Interfaces/IPv4/IPv4Address.h"
#include "IPAddress.h"

struct NET_API FIPv4Endpoint
{
	FIPv4Address Address;
	uint16 Port = 0;

	FIPv4Endpoint() = default;
	FIPv4Endpoint(const FIPv4Address& InAddress, uint16 InPort) : Address(InAddress), Port(InPort) {}
	explicit FIPv4Endpoint(const FInternetAddr& InternetAddr);
	TSharedRef<FInternetAddr> ToInternetAddr() const;
	// "a.b.c.d:port"
	FString ToString() const;

	bool operator==(const FIPv4Endpoint& Other) const { return Address == Other.Address && Port == Other.Port; }
	bool operator!=(const FIPv4Endpoint& Other) const { return !(*this == Other); }
	friend uint32 GetTypeHash(const FIPv4Endpoint& Endpoint) { return HashCombine(Endpoint.Address.Value, Endpoint.Port); }
};
