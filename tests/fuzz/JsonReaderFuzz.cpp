// The engine's JSON reader on any text, any value at the root. A value it reads, written
// condensed and read again, writes the same text: nothing the writer emits is lost or changed
// by the reader.
#include "FuzzSupport.h"
#include "Serialization/JsonSerializer.h"

namespace
{
FString JsonFuzzWrite(const TSharedPtr<FJsonValue>& Value)
{
	FString Out;
	FJsonSerializer::Serialize(Value, FString(), TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Out));
	return Out;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	const FString Text = MvFuzzFileText(Data, Size);
	TSharedPtr<FJsonValue> Value;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Value) || !Value.IsValid())
	{
		return 0;
	}
	const FString Written = JsonFuzzWrite(Value);
	TSharedPtr<FJsonValue> Again;
	MV_FUZZ_CHECK(FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Written), Again) && Again.IsValid(),
		"written JSON reads back");
	MvFuzzCheckSameText(Written, JsonFuzzWrite(Again), "written JSON reads back as itself");

	// The object and array entry points refuse other roots without harm.
	TSharedPtr<FJsonObject> Object;
	FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Object);
	TArray<TSharedPtr<FJsonValue>> Array;
	FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Array);
	return 0;
}
