#pragma once
// FIPv4Address: four octets, the form endpoints and the TCP listener take.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "SocketTypes.h"

struct NET_API FIPv4Address
{
	uint32 Value = 0; // host byte order

	FIPv4Address() = default;
	explicit FIPv4Address(uint32 InValue) : Value(InValue) {}
	FIPv4Address(uint8 A, uint8 B, uint8 C, uint8 D)
		: Value((uint32(A) << 24) | (uint32(B) << 16) | (uint32(C) << 8) | uint32(D)) {}

	// Numeric text only ("a.b.c.d"); false for anything else.
	static bool Parse(const FString& AddressString, FIPv4Address& OutAddress);
	FString ToString() const;
	bool IsLoopbackAddress() const { return (Value >> 24) == 127; }

	bool operator==(const FIPv4Address& Other) const { return Value == Other.Value; }
	bool operator!=(const FIPv4Address& Other) const { return Value != Other.Value; }
	friend uint32 GetTypeHash(const FIPv4Address& Address) { return Address.Value; }

	static const FIPv4Address Any;
	static const FIPv4Address InternalLoopback;
};
