#include "TarnAccountRecords.h"
#include "TarnRecords.h"
#include "TarnTables.h"

#include <gtest/gtest.h>

namespace
{
struct FPolicy
{
	FString Name;
};
}

TEST(TarnTables, TextKeysIgnoreAsciiCaseAndTakeTheNewSpellingInPlace)
{
	TMap<FString, FTarnAccountRecord> Accounts;
	FTarnAccountRecord First, Second, Other;
	First.LastIp = TEXT("1");
	Second.LastIp = TEXT("2");
	Accounts.Add(TEXT("ada"), First);
	Accounts.Add(TEXT("bea"), Other);
	Accounts.Add(TEXT("ADA"), Second);
	ASSERT_EQ(Accounts.Num(), 2);
	TArray<FString> Keys;
	Accounts.GenerateKeyArray(Keys);
	EXPECT_TRUE(Keys[0].Equals(TEXT("ADA"), ESearchCase::CaseSensitive));
	EXPECT_EQ(Accounts.FindChecked(TEXT("Ada")).LastIp.ToUTF8(), "2");

	// Case folding stops at ASCII: É and é are different keys.
	TMap<FString, FTarnDeviceRecord> Devices;
	Devices.Add(FString(u"clé"), FTarnDeviceRecord());
	EXPECT_EQ(Devices.Find(FString(u"CLÉ")), nullptr);
	EXPECT_NE(Devices.Find(FString(u"CLé")), nullptr);

	// Find-or-add makes a default record: version 1, no ban, the key field left to the caller.
	FTarnDeviceRecord& Added = Devices.FindOrAdd(TEXT("ABCDEF"));
	EXPECT_EQ(Added.Version, 1);
	EXPECT_FALSE(Added.bBanned);
	EXPECT_TRUE(Added.Key.IsEmpty());
	EXPECT_EQ(&Devices.FindOrAdd(TEXT("abcdef")), &Added);
}

TEST(TarnTables, GuidTablesListInStorageOrderWithFreedSlotsReused)
{
	TMap<FGuid, FTarnParty> Parties;
	const FGuid A(1, 0, 0, 0), B(2, 0, 0, 0), C(3, 0, 0, 0), D(4, 0, 0, 0);
	Parties.Add(A, FTarnParty());
	Parties.Add(B, FTarnParty());
	Parties.Add(C, FTarnParty());
	EXPECT_EQ(Parties.Remove(A), 1);
	EXPECT_EQ(Parties.Remove(A), 0);
	Parties.Add(D, FTarnParty());
	TArray<FGuid> Ids;
	Parties.GenerateKeyArray(Ids);
	EXPECT_EQ(Ids, (TArray<FGuid>{D, B, C}));
	// The all-zero id is an ordinary key.
	Parties.Add(FGuid(), FTarnParty());
	EXPECT_TRUE(Parties.Contains(FGuid()));
}

TEST(TarnTables, FactoryRegistriesReplaceByNameAndIgnoreNamelessRegistrations)
{
	TTarnFactoryRegistry<FString, FPolicy> Policies;
	Policies.Register(TEXT("GreedyWindow"), [] { return MakeShared<FPolicy>(FPolicy{TEXT("GreedyWindow")}); });
	const TSharedPtr<FPolicy> Found = Policies.Create(TEXT("greedywindow"));
	ASSERT_TRUE(Found.IsValid());
	EXPECT_EQ(Found->Name.ToUTF8(), "GreedyWindow");
	EXPECT_FALSE(Policies.Create(TEXT("Other")).IsValid());
	EXPECT_EQ(Policies.Find(TEXT("Other")), nullptr);
	EXPECT_NE(Policies.Find(TEXT("GREEDYWINDOW")), nullptr);
	// Each creation is a new instance.
	EXPECT_NE(Policies.Create(TEXT("GreedyWindow")).Get(), Found.Get());

	FTarnFactoryRegistry<FPolicy> Stores;
	EXPECT_FALSE(Stores.RegisterIfValid(NAME_None, [] { return MakeShared<FPolicy>(); }));
	EXPECT_FALSE(Stores.RegisterIfValid(FName(TEXT("File")), nullptr));
	EXPECT_TRUE(Stores.IsEmpty());
	Stores.RegisterIfValid(FName(TEXT("File")), [] { return MakeShared<FPolicy>(FPolicy{TEXT("first")}); });
	Stores.RegisterIfValid(FName(TEXT("Memory")), [] { return MakeShared<FPolicy>(FPolicy{TEXT("memory")}); });
	Stores.RegisterIfValid(FName(TEXT("file")), [] { return MakeShared<FPolicy>(FPolicy{TEXT("second")}); });
	EXPECT_EQ(Stores.Num(), 2);
	EXPECT_EQ(Stores.Create(FName(TEXT("FILE")))->Name.ToUTF8(), "second");
	EXPECT_EQ(Stores.GetNames()[1], FName(TEXT("Memory")));
}
