/*
 * Checks how IPv4 addresses and endpoints are read from text, changed and written back, without
 * opening a socket. A table drives the parser over accepted and refused strings, then further
 * tests cover the special addresses, port limits, copies and conversion between the endpoint and
 * address types. Within a test, objects are reused from step to step, so later expectations depend
 * on the state left by earlier ones.
 */
#include "IPAddress.h"
#include "Interfaces/IPv4/IPv4Address.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"

#include <gtest/gtest.h>

TEST(InternetAddr, NumericTextOnly)
{
	struct FCase
	{
		const TCHAR* Text;
		bool bValid;
		const char* Expected; // ToString(true) after parsing onto 9.9.9.9:7
	};
	const FCase Cases[] = {
		{TEXT("127.0.0.1"), true, "127.0.0.1:7"},
		{TEXT("0.0.0.0"), true, "0.0.0.0:7"},
		{TEXT("255.255.255.255"), true, "255.255.255.255:7"},
		{TEXT("192.168.1.20:57350"), true, "192.168.1.20:57350"},
		{TEXT("10.0.0.1:65535"), true, "10.0.0.1:65535"},
		// Refused: the address stays as it was.
		{TEXT("localhost"), false, "9.9.9.9:7"},
		{TEXT("example.com"), false, "9.9.9.9:7"},
		{TEXT("256.0.0.1"), false, "9.9.9.9:7"},
		{TEXT("1.2.3"), false, "9.9.9.9:7"},
		{TEXT("1.2.3.4.5"), false, "9.9.9.9:7"},
		{TEXT("01.2.3.4"), false, "9.9.9.9:7"},
		{TEXT(" 1.2.3.4"), false, "9.9.9.9:7"},
		{TEXT("1.2.3.4 "), false, "9.9.9.9:7"},
		{TEXT("1.2.3.4:"), false, "9.9.9.9:7"},
		{TEXT("1.2.3.4:0"), false, "9.9.9.9:7"},
		{TEXT("1.2.3.4:65536"), false, "9.9.9.9:7"},
		{TEXT("1.2.3.4:80x"), false, "9.9.9.9:7"},
		{TEXT("1.2.-3.4"), false, "9.9.9.9:7"},
		{TEXT("::1"), false, "9.9.9.9:7"},
		{TEXT(""), false, "9.9.9.9:7"},
	};
	for (const FCase& Case : Cases)
	{
		FInternetAddr Addr;
		bool bValid = false;
		Addr.SetIp(TEXT("9.9.9.9"), bValid);
		Addr.SetPort(7);
		Addr.SetIp(Case.Text, bValid);
		EXPECT_EQ(bValid, Case.bValid) << FString(Case.Text).ToUTF8();
		EXPECT_EQ(Addr.ToString(true).ToUTF8(), Case.Expected) << FString(Case.Text).ToUTF8();
	}
	// Starts true so that the check proves the null text cleared it.
	bool bValid = true;
	FInternetAddr Addr;
	Addr.SetIp(nullptr, bValid);
	EXPECT_FALSE(bValid);
}

TEST(InternetAddr, SpecialAddressesLoopbackAndText)
{
	FInternetAddr Addr;
	Addr.SetPort(57350);
	Addr.SetBroadcastAddress();
	EXPECT_EQ(Addr.ToString(true).ToUTF8(), "255.255.255.255:57350");
	EXPECT_FALSE(Addr.IsLoopback());
	Addr.SetAnyAddress();
	EXPECT_EQ(Addr.ToString(false).ToUTF8(), "0.0.0.0");
	EXPECT_FALSE(Addr.IsValid());
	Addr.SetLoopbackAddress();
	EXPECT_EQ(Addr.ToString(false).ToUTF8(), "127.0.0.1");
	EXPECT_TRUE(Addr.IsValid());

	struct FLoopbackCase
	{
		const TCHAR* Text;
		bool bLoopback;
	};
	for (const FLoopbackCase& Case : {FLoopbackCase{TEXT("127.0.0.1"), true}, FLoopbackCase{TEXT("127.255.3.4"), true},
			 FLoopbackCase{TEXT("126.255.255.255"), false}, FLoopbackCase{TEXT("128.0.0.1"), false},
			 FLoopbackCase{TEXT("10.0.0.1"), false}})
	{
		bool bValid = false;
		Addr.SetIp(Case.Text, bValid);
		// Stops here on a refused parse, since Addr would still hold the previous address and the
		// loopback check would test that instead.
		ASSERT_TRUE(bValid);
		EXPECT_EQ(Addr.IsLoopback(), Case.bLoopback) << FString(Case.Text).ToUTF8();
	}

	// Above 65535 the port becomes 0; it does not wrap to 4464.
	Addr.SetPort(70000);
	EXPECT_EQ(Addr.GetPort(), 0);
	TSharedRef<FInternetAddr> Copy = Addr.Clone();
	EXPECT_TRUE(*Copy == Addr);
	// Changing the copy must leave Addr at port 0, so the two now differ by port alone.
	Copy->SetPort(1);
	EXPECT_TRUE(*Copy != Addr);
}

TEST(IPv4Endpoint, TextAndConversions)
{
	FIPv4Address Address;
	EXPECT_TRUE(FIPv4Address::Parse(TEXT("192.168.0.7"), Address));
	EXPECT_EQ(Address, FIPv4Address(192, 168, 0, 7));
	// Unlike FInternetAddr::SetIp, Parse refuses a port suffix.
	EXPECT_FALSE(FIPv4Address::Parse(TEXT("192.168.0.7:80"), Address));
	EXPECT_FALSE(FIPv4Address::Parse(TEXT("host"), Address));
	EXPECT_EQ(Address, FIPv4Address(192, 168, 0, 7));
	EXPECT_TRUE(FIPv4Address::InternalLoopback.IsLoopbackAddress());
	EXPECT_EQ(FIPv4Address::Any.ToString().ToUTF8(), "0.0.0.0");

	const FIPv4Endpoint Endpoint(FIPv4Address(127, 0, 0, 1), 58100);
	EXPECT_EQ(Endpoint.ToString().ToUTF8(), "127.0.0.1:58100");
	TSharedRef<FInternetAddr> Addr = Endpoint.ToInternetAddr();
	EXPECT_EQ(Addr->ToString(true).ToUTF8(), "127.0.0.1:58100");
	EXPECT_EQ(FIPv4Endpoint(*Addr), Endpoint);
}
