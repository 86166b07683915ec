// Join tokens as a room receives them. A token the lobby builds reads back with its values; a
// token that verifies is, letter case aside, the one the lobby signed for its values, so a
// player cannot spell a token anew to pass the room's one-use rule; and any text at all is
// refused or read without harm.
#include "FuzzSupport.h"
#include "TarnJoinToken.h"
#include "TarnUnixTime.h"

#include <cstring>

namespace
{
const TCHAR* const JoinFuzzKey = TEXT("fuzz-join-token-key-0123456789abcdef");

struct FJoinFuzzOutputs
{
	FGuid Instance;
	FGuid Player;
	uint8 Role = 0;
	int32 Team = 0;
	FString Error;
};

bool JoinFuzzValidate(const FString& Token, FJoinFuzzOutputs& Out)
{
	return TarnValidateJoinToken(JoinFuzzKey, Token, FGuid(), Out.Instance, Out.Player, Out.Role, Out.Team, Out.Error);
}

template <typename T>
T JoinFuzzTake(const uint8_t*& Data, size_t& Size)
{
	T Value{};
	const size_t Count = Size < sizeof(T) ? Size : sizeof(T);
	std::memcpy(&Value, Data, Count);
	Data += Count;
	Size -= Count;
	return Value;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	MvFuzzUseTempProject();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	// The whole input as a token.
	FJoinFuzzOutputs Any;
	JoinFuzzValidate(MvFuzzUtf8(Data, Size), Any);

	// The lobby's token for values taken from the input's first bytes: it reads back as them.
	const uint8_t* Rest = Data;
	size_t Left = Size;
	const uint32 A = JoinFuzzTake<uint32>(Rest, Left);
	const uint32 B = JoinFuzzTake<uint32>(Rest, Left);
	const FGuid Instance(A | 1u, B, 0x13579BDF, 0x2468ACE0);
	const FGuid Player(B, A, 0x0F1E2D3C, 0x4B5A6978 | 1u);
	const uint8 Role = JoinFuzzTake<uint8>(Rest, Left) % 4;
	const int32 Team = JoinFuzzTake<int32>(Rest, Left);
	const uint16 ExpirySpread = JoinFuzzTake<uint16>(Rest, Left);
	// Zero never expires; anything else lies in the future.
	const int64 Expires = ExpirySpread == 0 ? 0 : TarnNowUnixSeconds() + 3600 + ExpirySpread;
	const FString Signed = TarnBuildJoinToken(JoinFuzzKey, Instance, Player, Role, Team, Expires);
	FJoinFuzzOutputs Read;
	MV_FUZZ_CHECK(JoinFuzzValidate(Signed, Read), "a token the lobby builds verifies");
	MV_FUZZ_CHECK(Read.Instance == Instance && Read.Player == Player && Read.Role == Role && Read.Team == Team,
		"a token the lobby builds reads back with its values");

	// The rest of the input spells the role, team and expiry anew under the lobby's signature.
	TArray<FString> Spelled;
	MvFuzzUtf8(Rest, Left).ParseIntoArray(Spelled, TEXT("."), false);
	TArray<FString> Pieces;
	Signed.ParseIntoArray(Pieces, TEXT("."), false);
	MV_FUZZ_CHECK(Pieces.Num() == 6, "a built token has six parts");
	for (int32 Index = 0; Index < 3 && Index < Spelled.Num(); ++Index)
	{
		Pieces[2 + Index] = Spelled[Index];
	}
	const FString Respelled = FString::Join(Pieces, TEXT("."));
	FJoinFuzzOutputs Again;
	if (JoinFuzzValidate(Respelled, Again))
	{
		if (!TarnConstantTimeEqualsIgnoreCase(Respelled, Signed))
		{
			std::fprintf(stderr, "signed: %s\naccepted: %s\n", Signed.ToUTF8().c_str(), Respelled.ToUTF8().c_str());
			MV_FUZZ_CHECK(false, "only the lobby's own spelling of a token verifies");
		}
	}
	return 0;
}
