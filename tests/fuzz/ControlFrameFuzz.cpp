// What the lobby and its rooms read off a control connection: a binary frame or text lines, and
// the key=value fields of each line. A frame written and read again is the same frame, and a
// line masked for the log no longer shows its token.
#include "FuzzSupport.h"
#include "TarnControlFrame.h"

namespace
{
bool ControlFuzzSameFrame(const FTarnControlFrame& A, const FTarnControlFrame& B)
{
	return A.Kind == B.Kind && A.RequestId == B.RequestId && A.Payload.Equals(B.Payload, ESearchCase::CaseSensitive);
}

void ControlFuzzFields(const FString& Line)
{
	static const TCHAR* const Keys[] = {TEXT("token"), TEXT("match"), TEXT("instance"), TEXT("player"), TEXT("cmd"), TEXT("")};
	for (const TCHAR* Key : Keys)
	{
		FString Value;
		TarnFindControlField(Line, Key, Value);
		TarnFindLineField(Line, Key);
	}
	TArray<FString> Parts;
	Line.ParseIntoArray(Parts, TEXT(";"), true);
	TarnFindPushField(Parts, TEXT("instance"));

	const FString Masked = TarnMaskControlToken(Line);
	FString Token;
	if (TarnFindControlField(Line, TEXT("token"), Token) && !Token.IsEmpty() && !Token.Equals(TEXT("***")))
	{
		MV_FUZZ_CHECK(!TarnControlTokenMatches(Masked, Token), "a masked line does not carry its token");
	}
	if (!Token.IsEmpty())
	{
		MV_FUZZ_CHECK(TarnControlTokenMatches(Line, Token), "the token a line holds matches it");
	}
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	const TArray<uint8> Buffer(Data, int32(Size));
	FTarnControlFrame Frame;
	if (TarnDecodeControlFrame(Buffer, Frame))
	{
		FTarnControlFrame Again;
		MV_FUZZ_CHECK(TarnDecodeControlFrame(TarnEncodeControlFrame(Frame), Again), "a read frame, written, reads");
		MV_FUZZ_CHECK(ControlFuzzSameFrame(Frame, Again), "a read frame, written, reads as itself");
		ControlFuzzFields(Frame.Payload);
	}
	else
	{
		TArray<FString> Lines;
		TarnControlBytesToText(Buffer).ParseIntoArrayLines(Lines, true);
		for (const FString& Line : Lines)
		{
			ControlFuzzFields(Line);
		}
	}

	// The same bytes as the parts of a frame to send: kind, request id, payload.
	if (Size >= 5)
	{
		FTarnControlFrame Built;
		Built.Kind = Data[0];
		Built.RequestId = (uint32(Data[1]) << 24) | (uint32(Data[2]) << 16) | (uint32(Data[3]) << 8) | uint32(Data[4]);
		Built.Payload = MvFuzzUtf8(Data + 5, Size - 5);
		FTarnControlFrame Read;
		MV_FUZZ_CHECK(TarnDecodeControlFrame(TarnEncodeControlFrame(Built), Read), "a written frame reads");
		MV_FUZZ_CHECK(ControlFuzzSameFrame(Built, Read), "a written frame reads as itself");
	}
	return 0;
}
