// Travel URLs. A URL that reads, written and read again, has the same fields (the written form
// goes on the wire to clients and rooms), and travel from a base URL copes with any text.
#include "Engine/URL.h"
#include "FuzzSupport.h"

namespace
{
// Case counts in every text field, so maps "A" and "a" differ. Valid is not compared here, so the
// caller tests it separately.
bool UrlFuzzSameFields(const FURL& A, const FURL& B)
{
	// Equal option counts are settled first, which lets the loop below index B.Op with A's
	// indices.
	if (!A.Protocol.Equals(B.Protocol, ESearchCase::CaseSensitive) || !A.Host.Equals(B.Host, ESearchCase::CaseSensitive) || A.Port != B.Port ||
		!A.Map.Equals(B.Map, ESearchCase::CaseSensitive) || !A.Portal.Equals(B.Portal, ESearchCase::CaseSensitive) || A.Op.Num() != B.Op.Num())
	{
		return false;
	}
	// Options are matched by position: "?a?b" against "?b?a" is a difference.
	for (int32 Index = 0; Index < A.Op.Num(); ++Index)
	{
		if (!A.Op[Index].Equals(B.Op[Index], ESearchCase::CaseSensitive))
		{
			return false;
		}
	}
	return true;
}

// Runs before the failing check, so the fields are on stderr by then; the brackets make empty
// fields and stray spaces visible.
void UrlFuzzReport(const FURL& A, const FURL& B, const FString& Written)
{
	const auto Show = [](const char* Label, const FURL& U) {
		FString Options;
		for (const FString& Op : U.Op) Options += TEXT("[") + Op + TEXT("]");
		std::fprintf(stderr, "%s: valid=%d protocol=[%s] host=[%s] port=%d map=[%s] portal=[%s] options=%s\n", Label, U.Valid,
			U.Protocol.ToUTF8().c_str(), U.Host.ToUTF8().c_str(), U.Port, U.Map.ToUTF8().c_str(), U.Portal.ToUTF8().c_str(),
			Options.ToUTF8().c_str());
	};
	Show("read", A);
	std::fprintf(stderr, "written: [%s]\n", Written.ToUTF8().c_str());
	Show("read again", B);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	const FString Text = MvFuzzUtf8(Data, Size);
	const FURL Url(*Text);
	// Text that does not read skips the round trip but still goes through the travel cases below.
	if (Url.IsValid())
	{
		const FString Written = Url.ToString();
		const FURL Again(*Written);
		if (!Again.IsValid() || !UrlFuzzSameFields(Url, Again))
		{
			UrlFuzzReport(Url, Again, Written);
			MV_FUZZ_CHECK(false, "a written URL reads back as itself");
		}
		// Results are dropped; these calls only exercise the accessors on parsed input.
		Url.GetHostPortString();
		Url.GetOptionsString();
		Url.GetShortMapName();
		Url.IsInternal();
		Url.IsLocalInternal();
	}
	static const FURL Base(TEXT("10.1.2.3:9000/Game/Maps/A?Name=Bo?listen#P"));
	for (const ETravelType Type : {TRAVEL_Absolute, TRAVEL_Partial, TRAVEL_Relative})
	{
		// Travel is written out without asking whether it is valid.
		const FURL Travel(&Base, *Text, Type);
		Travel.ToString(true);
	}
	return 0;
}
