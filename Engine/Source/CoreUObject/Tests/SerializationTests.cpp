/*
 * Pins down the bytes the archives write and what readers do with short, damaged or newer data.
 * Simple values go straight through memory archives, while reflected structs go through
 * SerializeItem, which writes tagged fields that a different struct can read back. Two plain
 * archives defined here serve as a reference: the same nested record passes through them and
 * through the memory archives, and the bytes, error state, position and resulting fields have to
 * agree. Many reads start from a value already filled in, so that a field left alone can be told
 * from one that was read.
 */
#include "ExampleClasses.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "Serialization/CustomVersion.h"

#include <gtest/gtest.h>
#include <cstring>

namespace
{
// The same record as FExampleRecord with a field more, as a newer build might save it.
struct FExampleRecordWide
{
	USTRUCT_BODY(FExampleRecordWide, CoreUObjectTests)
	UPROPERTY(Count)
	int32 Count = 0;
	// Extra sits between two fields that FExampleRecord knows, so a reader has to skip exactly its
	// bytes to find Label and Shape after it.
	UPROPERTY(Extra)
	TArray<FString> Extra;
	UPROPERTY(Label)
	FString Label;
	UPROPERTY(Shape)
	EExampleShape Shape = EExampleShape::Circle;
};

const FGuid ExampleVersionKey(0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00);
// Registers version 3 during static initialization, before the tests run. A writer that declares
// the key picks up this number.
const FCustomVersionRegistration GRegisterExampleVersion(ExampleVersionKey, 3, TEXT("ExampleVersion"));

// Value must point to an instance of Struct, since its type is lost in the void pointer. It is not
// const because SerializeItem also serves for loading.
TArray<uint8> Save(UScriptStruct* Struct, void* Value)
{
	TArray<uint8> Bytes;
	FMemoryWriter Writer(Bytes);
	Struct->SerializeItem(Writer, Value);
	return Bytes;
}

// Nested structs in arrays, names and wide text: what the tagged stream's shortcuts cover.
struct FExampleNest
{
	USTRUCT_BODY(FExampleNest, CoreUObjectTests)
	UPROPERTY(Items)
	TArray<FExampleRecordEx> Items;
	UPROPERTY(One)
	FExampleRecord One;
	UPROPERTY(Tag)
	FName Tag;
	UPROPERTY(Wide)
	FString Wide;
};

// Archives of no special kind, with the memory archives' semantics: the stream through them
// takes the general path throughout.
class FPlainByteWriter final : public FArchive
{
public:
	// The direction flag is what makes SerializeItem write through this archive; the reader below
	// sets the opposite one.
	FPlainByteWriter() { ArIsSaving = true; }
	void Serialize(void* Data, int64 Num) override { Bytes.Append(static_cast<const uint8*>(Data), static_cast<int32>(Num)); }
	int64 Tell() override { return Bytes.Num(); }
	int64 TotalSize() override { return Bytes.Num(); }
	TArray<uint8> Bytes;
};

// Keeps a reference to the bytes and not a copy, so the array has to outlive the reader.
class FPlainByteReader final : public FArchive
{
public:
	explicit FPlainByteReader(const TArray<uint8>& InBytes) : Bytes(InBytes) { ArIsLoading = true; }
	void Serialize(void* Data, int64 Num) override
	{
		// An empty read succeeds even after an error or at the end. Returning here also keeps a
		// negative count from turning into a huge size below.
		if (Num <= 0) return;
		// A read that does not fit delivers nothing of what is left: with 10 bytes and Offset 8, a
		// read of 4 gives four zeros and moves to 10. The error stays set, so later reads give
		// zeros too.
		if (ArIsError || Offset + Num > Bytes.Num())
		{
			std::memset(Data, 0, static_cast<size_t>(Num));
			ArIsError = true;
			Offset = Bytes.Num();
			return;
		}
		std::memcpy(Data, Bytes.GetData() + Offset, static_cast<size_t>(Num));
		Offset += Num;
	}
	int64 Tell() override { return Offset; }
	int64 TotalSize() override { return Bytes.Num(); }
	// Positions outside the data are clamped to its ends and raise no error.
	void Seek(int64 InPos) override { Offset = InPos < 0 ? 0 : (InPos > Bytes.Num() ? Bytes.Num() : InPos); }

private:
	const TArray<uint8>& Bytes;
	int64 Offset = 0;
};

// Builds the same content on each call, so two copies can serve as equal starting points for two
// readers. The counts are 0, 7 and 14, and the middle item differs in shape.
FExampleNest MakeNest()
{
	FExampleNest Nest;
	for (int32 I = 0; I < 3; ++I)
	{
		FExampleRecordEx Item;
		Item.Count = I * 7;
		Item.Label = FString::Printf(TEXT("item %d"), I);
		Item.Shape = I == 1 ? EExampleShape::Triangle : EExampleShape::Square;
		Item.Caption = FText::FromString(TEXT("caption"));
		Item.ByteShape = EExampleShape::Triangle;
		Nest.Items.Add(Item);
	}
	Nest.One.Count = 42;
	Nest.One.Label = TEXT("one");
	Nest.Tag = FName(TEXT("Tagged_3"));
	// Characters beyond ASCII force the string into its 16-bit form.
	Nest.Wide = FString(u"w\u00e9de \u73a9");
	return Nest;
}
}

TEST(SerializationTests, StringFormsCountTheTerminator)
{
	struct FCase { FString Value; TArray<uint8> Bytes; };
	// The length counts the terminator, except that an empty string is just 0. "Hi" is 3 with one
	// byte per character; the accented letter is stored as -2, where the minus sign marks two
	// 16-bit units, the letter and its terminator.
	const FCase Cases[] = {
		{FString(), {0, 0, 0, 0}},
		{FString(TEXT("Hi")), {3, 0, 0, 0, 'H', 'i', 0}},
		{FString(TEXT("\u00e9")), {0xFE, 0xFF, 0xFF, 0xFF, 0xE9, 0, 0, 0}},
	};
	for (const FCase& C : Cases)
	{
		TArray<uint8> Bytes;
		FMemoryWriter Writer(Bytes);
		FString Value = C.Value;
		Writer << Value;
		EXPECT_EQ(Bytes, C.Bytes);
		FMemoryReader Reader(Bytes);
		// The old text makes the empty case prove that reading clears the target.
		FString Read(TEXT("old"));
		Reader << Read;
		EXPECT_FALSE(Reader.IsError());
		EXPECT_TRUE(Read.Equals(C.Value));
	}
	// A length beyond the data is an error, not an allocation.
	const TArray<uint8> Bad = {0xFF, 0xFF, 0xFF, 0x7F, 'x'};
	// The length claims 2147483647 characters while a single byte follows.
	FMemoryReader Reader(Bad);
	FString Read;
	Reader << Read;
	EXPECT_TRUE(Reader.IsError());
	EXPECT_TRUE(Read.IsEmpty());
}

TEST(SerializationTests, NumberArraysAreTheirLittleEndianItems)
{
	TArray<uint8> Bytes;
	FMemoryWriter Writer(Bytes);
	TArray<uint8> Small = {1, 2, 250};
	TArray<int32> Ints = {1, -2};
	TArray<double> Doubles = {0.5};
	TArray<bool> Flags = {true, false};
	Writer << Small << Ints << Doubles << Flags;
	// Each array is a 32-bit count followed by its items. A uint8 takes one byte, -2 is FE FF FF
	// FF, 0.5 ends in E0 3F, and a bool takes four bytes.
	const TArray<uint8> Expected = {3, 0, 0, 0, 1, 2, 250, 2, 0, 0, 0, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF,
		1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
	EXPECT_EQ(Bytes, Expected);
	FMemoryReader Reader(Bytes);
	TArray<uint8> ReadSmall;
	TArray<int32> ReadInts;
	TArray<double> ReadDoubles;
	TArray<bool> ReadFlags;
	Reader << ReadSmall << ReadInts << ReadDoubles << ReadFlags;
	EXPECT_FALSE(Reader.IsError());
	EXPECT_EQ(ReadSmall, Small);
	EXPECT_EQ(ReadInts, Ints);
	EXPECT_EQ(ReadDoubles, Doubles);
	EXPECT_EQ(ReadFlags, Flags);

	// Cut inside the second int: the first one that arrived is kept, the read is an error.
	const TArray<uint8> Cut = {2, 0, 0, 0, 7, 0, 0, 0, 9, 0};
	FMemoryReader CutReader(Cut);
	TArray<int32> Partial;
	CutReader << Partial;
	EXPECT_TRUE(CutReader.IsError());
	// The count of 2 was read, so the array has both items. Only two bytes of the second were
	// there, and it becomes 0 instead of a partial 9.
	ASSERT_EQ(Partial.Num(), 2);
	EXPECT_EQ(Partial[0], 7);
	EXPECT_EQ(Partial[1], 0);

	// Wide strings round-trip in one piece, and one cut short is an error.
	FString Wide(TEXT("\u00e9t\u00e9 \u65e5\u672c"));
	TArray<uint8> WideBytes;
	FMemoryWriter WideWriter(WideBytes);
	WideWriter << Wide;
	// Six characters and the terminator at two bytes each, after a 4-byte length, make 18 bytes.
	// Dropping one below cuts into the terminator.
	ASSERT_EQ(WideBytes.Num(), 4 + 2 * (Wide.Len() + 1));
	FString WideRead;
	FMemoryReader WideReader(WideBytes);
	WideReader << WideRead;
	EXPECT_FALSE(WideReader.IsError());
	EXPECT_TRUE(WideRead.Equals(Wide, ESearchCase::CaseSensitive));
	WideBytes.SetNum(WideBytes.Num() - 1);
	FString Short(TEXT("kept"));
	FMemoryReader ShortReader(WideBytes);
	ShortReader << Short;
	EXPECT_TRUE(ShortReader.IsError());
	EXPECT_TRUE(Short.Equals(TEXT("kept")));
}

TEST(SerializationTests, CustomVersionsRoundTrip)
{
	TArray<uint8> Bytes;
	{
		FMemoryWriter Writer(Bytes);
		Writer.UsingCustomVersion(ExampleVersionKey);
		EXPECT_EQ(Writer.CustomVer(ExampleVersionKey), 3);
		// The key has to be declared before this copy is taken, or the versions written ahead of
		// the payload would lack it.
		FCustomVersionContainer Versions = Writer.GetCustomVersions();
		Versions.Serialize(Writer);
		int32 Payload = 77;
		Writer << Payload;
	}
	FMemoryReader Reader(Bytes);
	// The reader knows no version until the container has been read from the stream and handed to
	// it, so the versions have to come before the data that depends on them.
	EXPECT_EQ(Reader.CustomVer(ExampleVersionKey), -1);
	FCustomVersionContainer Versions;
	Versions.Serialize(Reader);
	Reader.SetCustomVersions(Versions);
	int32 Payload = 0;
	Reader << Payload;
	EXPECT_EQ(Reader.CustomVer(ExampleVersionKey), 3);
	EXPECT_EQ(Payload, 77);
	ASSERT_NE(Versions.GetVersion(ExampleVersionKey), nullptr);
	EXPECT_EQ(Versions.GetVersion(ExampleVersionKey)->FriendlyName, FName(TEXT("ExampleVersion")));
	EXPECT_NE(FCustomVersionContainer::GetRegistered().GetVersion(ExampleVersionKey), nullptr);
}

TEST(SerializationTests, StructStreamIsDeterministicAndSkipsUnknownFields)
{
	UExampleWidget* Target = NewObject<UExampleWidget>(GetTransientPackage(), TEXT("SerializedTarget"));
	FExampleRecord A{5, TEXT("five"), EExampleShape::Square, Target};
	FExampleRecord B{5, TEXT("five"), EExampleShape::Square, Target};
	const TArray<uint8> BytesA = Save(FExampleRecord::StaticStruct(), &A);
	EXPECT_EQ(BytesA, Save(FExampleRecord::StaticStruct(), &B));
	// Differs only in case, which FString's == ignores but the saved bytes must not.
	B.Label = TEXT("Five");
	EXPECT_NE(BytesA, Save(FExampleRecord::StaticStruct(), &B));

	FExampleRecord Read;
	FMemoryReader Reader(BytesA);
	FExampleRecord::StaticStruct()->SerializeItem(Reader, &Read);
	EXPECT_FALSE(Reader.IsError());
	EXPECT_EQ(Read.Count, 5);
	EXPECT_EQ(Read.Label, FString(TEXT("five")));
	EXPECT_EQ(Read.Shape, EExampleShape::Square);
	EXPECT_EQ(Read.Target, Target);

	// A newer form with an unknown field: the known fields are read, the unknown one skipped.
	FExampleRecordWide Wide{9, {TEXT("a"), TEXT("b")}, TEXT("wide"), EExampleShape::Triangle};
	const TArray<uint8> WideBytes = Save(FExampleRecordWide::StaticStruct(), &Wide);
	FExampleRecord Narrow;
	// The wide record has no Target field, so this value has to survive the read.
	Narrow.Target = Target;
	FMemoryReader WideReader(WideBytes);
	FExampleRecord::StaticStruct()->SerializeItem(WideReader, &Narrow);
	EXPECT_FALSE(WideReader.IsError());
	EXPECT_EQ(Narrow.Count, 9);
	EXPECT_EQ(Narrow.Label, FString(TEXT("wide")));
	EXPECT_EQ(Narrow.Shape, EExampleShape::Triangle);
	EXPECT_EQ(Narrow.Target, Target);

	// Cut data: an error, and what was not read keeps its value.
	TArray<uint8> Cut = BytesA;
	// Twelve bytes end before the first field is complete, so neither Count nor Label may change.
	Cut.SetNum(12);
	FExampleRecord Partial;
	Partial.Count = 123;
	Partial.Label = TEXT("kept");
	FMemoryReader CutReader(Cut);
	FExampleRecord::StaticStruct()->SerializeItem(CutReader, &Partial);
	EXPECT_TRUE(CutReader.IsError());
	EXPECT_EQ(Partial.Count, 123);
	EXPECT_EQ(Partial.Label, FString(TEXT("kept")));
}

TEST(SerializationTests, MemoryArchivesWriteAndReadTheTaggedStreamAsAnyArchiveDoes)
{
	FExampleNest Nest = MakeNest();
	const TArray<uint8> Bytes = Save(FExampleNest::StaticStruct(), &Nest);
	FPlainByteWriter Plain;
	FExampleNest::StaticStruct()->SerializeItem(Plain, &Nest);
	ASSERT_EQ(Bytes, Plain.Bytes);
	// Saved twice on one thread (the second time from what the first kept): the same bytes.
	EXPECT_EQ(Bytes, Save(FExampleNest::StaticStruct(), &Nest));

	FExampleNest Read;
	FMemoryReader Reader(Bytes);
	FExampleNest::StaticStruct()->SerializeItem(Reader, &Read);
	EXPECT_FALSE(Reader.IsError());
	// Saving the result again compares every field at once, nested items included.
	EXPECT_EQ(Save(FExampleNest::StaticStruct(), &Read), Bytes);
	EXPECT_EQ(Read.Tag, FName(TEXT("Tagged_3")));
	EXPECT_EQ(Read.Items.Num(), 3);

	// Every cut and every damaged byte reads the same through either reader: the same error,
	// the same fields kept or read.
	std::vector<TArray<uint8>> Damaged;
	// Takes every length from 0 up to one byte short of the whole. With three altered copies for
	// each byte as well, a stream of 100 bytes gives 400 inputs.
	for (int32 Cut = 0; Cut < Bytes.Num(); ++Cut) Damaged.emplace_back(Bytes.GetData(), Cut);
	for (int32 At = 0; At < Bytes.Num(); ++At)
		for (const uint8 Value : {uint8(0x00), uint8(0x7F), uint8(0xFF)})
		{
			TArray<uint8> Copy = Bytes;
			Copy[At] = Value;
			Damaged.push_back(Copy);
		}
	for (const TArray<uint8>& Input : Damaged)
	{
		// Both targets start out full and equal, so a field that one reader overwrites and the
		// other leaves alone shows up as a difference.
		FExampleNest ByMemory = MakeNest(), ByPlain = MakeNest();
		FMemoryReader MemoryReader(Input);
		FExampleNest::StaticStruct()->SerializeItem(MemoryReader, &ByMemory);
		FPlainByteReader PlainReader(Input);
		FExampleNest::StaticStruct()->SerializeItem(PlainReader, &ByPlain);
		// The message gives the input's length: anything shorter than the full stream points to a
		// cut, the full length to a changed byte.
		ASSERT_EQ(MemoryReader.IsError(), PlainReader.IsError()) << Input.Num();
		ASSERT_EQ(MemoryReader.Tell(), PlainReader.Tell()) << Input.Num();
		ASSERT_EQ(Save(FExampleNest::StaticStruct(), &ByMemory), Save(FExampleNest::StaticStruct(), &ByPlain)) << Input.Num();
	}
}
