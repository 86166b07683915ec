// The configuration file reader on any file, then every key read back through the getters the
// settings loaders use, and the same text applied as -ini: overrides of the command line.
#include "FuzzSupport.h"
#include "Misc/ConfigCacheIni.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	const FString Text = MvFuzzFileText(Data, Size);
	FConfigFile File;
	File.ProcessInputFileContents(Text, TEXT("Fuzz.ini"));
	for (const FString& Name : File.GetSectionNames())
	{
		const FConfigSection* Section = File.FindSection(Name);
		MV_FUZZ_CHECK(Section != nullptr, "every listed section is found");
		for (const FConfigSection::FPair& Pair : *Section)
		{
			FString Value;
			File.GetString(*Name, *Pair.Key.ToString(), Value);
			TArray<FConfigValue> Values;
			Section->MultiFind(Pair.Key, Values);
			MV_FUZZ_CHECK(Values.Num() > 0, "a listed key has a value");
		}
	}
	FConfigFile Overridden;
	Overridden.ApplyCommandLineOverrides(Text);
	return 0;
}
