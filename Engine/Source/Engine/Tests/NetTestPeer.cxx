// The program the net-driver tests run as server and clients: the real frame loop with a small
// game of its own. What happens is written, one line at a time, to the file of -NetLog=.
//   server: NetTestPeer Arena?game=NetTestGameMode -server -PORT=0 -NetLog=...
//   client: NetTestPeer 127.0.0.1:port?Name=Alice -NetLog=... [-NetVersion=N] [-TravelTo=url]
#include "NetTestGame.h"
#include "EngineLoop.h"
#include "Misc/NetworkVersion.h"

int main(int argc, char** argv)
{
	FEngineLoop EngineLoop;
	FString LogPath;
	uint32 Version = 0;
	for (int i = 1; i < argc; ++i)
	{
		const FString Arg = FString::FromUTF8(argv[i]);
		if (Arg.StartsWith(TEXT("-NetLog="))) LogPath = Arg.Mid(8);
		if (Arg.StartsWith(TEXT("-NetVersion="))) Version = static_cast<uint32>(FCString::Atoi(*Arg.Mid(12)));
	}
	if (!LogPath.IsEmpty()) GNetLog = std::fopen(TCHAR_TO_UTF8(*LogPath), "a");
	if (Version != 0)
		FNetworkVersion::GetLocalNetworkVersionOverride.BindLambda([Version] { return Version; });
	if (int32 Code = EngineLoop.PreInit(argc, argv)) return Code;
	if (int32 Code = EngineLoop.Init()) return Code;
	GEngine->OnTravelFailure().AddLambda([](UWorld*, ETravelFailure::Type, const FString& Error) { Record(TEXT("client TravelFailure ") + Error); });
	GEngine->OnNetworkFailure().AddLambda([](UWorld*, UNetDriver*, ENetworkFailure::Type, const FString& Error) { Record(TEXT("client NetworkFailure ") + Error); });
	bool bMenuSeen = false;
	while (EngineLoop.ShouldContinue())
	{
		EngineLoop.Tick();
		if (!bMenuSeen && !GEngine->LastReturnToMainMenuReason.IsEmpty())
		{
			bMenuSeen = true;
			Record(TEXT("client ReturnToMainMenu ") + GEngine->LastReturnToMainMenuReason.ToString());
		}
	}
	EngineLoop.Exit();
	if (GNetLog) std::fclose(GNetLog);
	return EngineLoop.GetExitCode();
}
