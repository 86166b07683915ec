/*
 * Picks an identity provider by the name in the settings and uses it to put a player id and
 * display name on a player state after login. Initialize chooses the provider before it hooks the
 * engine's post-login event, because the hook calls AssignIdentity, which needs it. The id then
 * leads to the profile, the Elo and the ban check. Clients assign nothing; the id files at the top
 * keep a player the same between runs.
 */
#include "TarnIdentitySubsystem.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "TarnErrorCodes.h"
#include "TarnEventLog.h"
#include "TarnNetSettings.h"
#include "TarnPlayerState.h"
#include "TarnProfileSubsystem.h"
#include "TarnStoreFiles.h"

namespace
{
const TCHAR* const IdentityCategory = TEXT("Identity");

TSharedPtr<ITarnIdentityProvider> MakeGuestProvider() { return MakeShared<FTarnGuestIdentityProvider>(); }

// Reads the id kept in the file; if that fails, as on a first run, it makes a new id and writes it
// there for later calls to read.
FGuid GetOrCreateIdInFile(const FString& FileName)
{
	const FString Path = TarnStoreDir() / FileName;
	FGuid Id;
	if (TarnReadPlayerIdFile(Path, Id)) return Id;
	Id = FGuid::NewGuid();
	TarnWritePlayerIdFile(Path, Id);
	return Id;
}
}

// The credential is ignored and the call always succeeds. Each call makes a new id; the name uses
// only six characters of it, so two guests may share a name while their ids differ.
bool FTarnGuestIdentityProvider::ProvideIdentity(const FString&, FGuid& OutPlayerId, FString& OutDisplayName, int32& OutErrorCode)
{
	OutPlayerId = FGuid::NewGuid();
	OutDisplayName = TEXT("Guest_") + OutPlayerId.ToString(EGuidFormats::Short).Left(6);
	OutErrorCode = 0;
	return true;
}

FTarnFactoryRegistry<ITarnIdentityProvider>& TarnIdentityProviderRegistry()
{
	// Built on the first call, so other code can register a provider before the identity service
	// starts, whatever the order of static initialisation.
	static FTarnFactoryRegistry<ITarnIdentityProvider> Registry;
	return Registry;
}

FGuid TarnGetOrCreateGuestPlayerId()
{
	const TCHAR* CommandLine = FCommandLine::Get();
	FString TestId;
	FGuid Parsed;
	// A test id that does not parse or is all zeros is passed over, and the id file decides.
	if (FParse::Value(CommandLine, TEXT("TarnNetTestGuestId="), TestId) && FGuid::Parse(TestId, Parsed) && Parsed.IsValid()) return Parsed;
	int32 Slot = 0;
	FParse::Value(CommandLine, TEXT("TarnNetGuestSlot="), Slot);
	// Slot 2 uses LocalPlayer_2.id, so two clients on one machine can be different guests. A
	// missing, zero or negative slot shares LocalPlayer.id with the standalone player.
	return GetOrCreateIdInFile(Slot >= 1 ? FString::Printf(TEXT("LocalPlayer_%d.id"), Slot) : FString(TEXT("LocalPlayer.id")));
}

FGuid TarnGetOrCreateLocalPlayerId() { return GetOrCreateIdInFile(TEXT("LocalPlayer.id")); }

void UTarnIdentitySubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	FTarnFactoryRegistry<ITarnIdentityProvider>& Registry = TarnIdentityProviderRegistry();
	const FName Guest(TEXT("Guest"));
	if (Registry.IsEmpty()) Registry.Register(Guest, &MakeGuestProvider);

	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	const FString Requested = Settings ? Settings->AuthProviderName : FString(TEXT("Guest"));
	const FName RequestedName(*Requested);
	if (Registry.Contains(RequestedName))
	{
		Provider = Registry.Create(RequestedName);
	}
	else
	{
		TarnLogEvent(IdentityCategory, FString::Printf(TEXT("[%s] event=%s requested=%s fallback=Guest"), IdentityCategory, TEXT("ProviderMissing"),
										   *RequestedName.ToString()));
		Provider = Registry.Create(Guest);
	}
	if (!Provider.IsValid()) Provider = MakeGuestProvider();

	// The engine makes the game instance's first world after its services start; a service
	// without a world yet is a server's or a standalone game's, and gets its hook. The hook only
	// acts for its own world.
	const UWorld* World = GetWorld();
	if (World && World->GetNetMode() == NM_Client) return;
	PostLoginHandle = FGameModeEvents::GameModePostLoginEvent.AddUObject(this, &UTarnIdentitySubsystem::HandlePostLogin);
	TarnLogEvent(IdentityCategory, FString::Printf(TEXT("[%s] event=%s provider=%s requested=%s"), IdentityCategory, TEXT("ProviderReady"),
									   *Provider->GetName(), *RequestedName.ToString()));
}

void UTarnIdentitySubsystem::HandlePostLogin(AGameModeBase* GameMode, APlayerController* NewPlayer)
{
	// The engine's event is shared by the whole process, so with several game instances, as in the
	// editor, this is called for logins in other worlds too.
	if (!GameMode || !NewPlayer || GameMode->GetWorld() != GetWorld() || !NewPlayer->PlayerState) return;
	AssignIdentity(NewPlayer->PlayerState);
	const ATarnPlayerState* TarnState = Cast<ATarnPlayerState>(NewPlayer->PlayerState);
	UTarnProfileSubsystem* Profiles = UTarnProfileSubsystem::GetForGameInstance(GetGameInstance());
	if (TarnState && Profiles && Profiles->IsBanned(TarnState->TarnPlayerId))
	{
		TarnLogEvent(IdentityCategory, FString::Printf(TEXT("[%s] event=%s player=%s"), IdentityCategory, TEXT("AdminBannedLogin"),
										   *TarnState->TarnPlayerId.ToString(EGuidFormats::Digits)));
		NewPlayer->Destroy();
	}
}

// True means the state has an id, whether given now or earlier, for example by a join token in
// Login. False means no state, no world, a client, a wrong state class or a provider that refused.
bool UTarnIdentitySubsystem::AssignIdentity(APlayerState* PlayerState)
{
	if (!PlayerState) return false;
	const UWorld* World = GetWorld();
	if (!World || World->GetNetMode() == NM_Client) return false;
	ATarnPlayerState* TarnState = Cast<ATarnPlayerState>(PlayerState);
	if (!TarnState)
	{
		TarnLogEvent(IdentityCategory, FString::Printf(TEXT("[%s] event=%s player=%s hint=set GameMode PlayerStateClass to ATarnPlayerState"), IdentityCategory,
										   TEXT("PlayerStateClassMissing"), *PlayerState->GetName()));
		return false;
	}
	// Once per player state: an id it has stays.
	if (TarnState->TarnPlayerId.IsValid()) return true;

	FGuid Id;
	FString Name;
	int32 Code = 0;
	if (!Provider.IsValid() || !Provider->ProvideIdentity(FString(), Id, Name, Code))
	{
		TarnLogEvent(IdentityCategory, FString::Printf(TEXT("[%s] event=%s code=%s player=%s"), IdentityCategory, TEXT("AuthFailed"),
										   *TarnErrorCodeName(Provider.IsValid() ? Code : 0), *PlayerState->GetName()));
		return false;
	}
	TarnState->TarnPlayerId = Id;
	TarnState->TarnDisplayName = Name;

	// A standalone game is always the same player on this machine.
	if (World->GetNetMode() == NM_Standalone)
	{
		// Only the id is replaced; the display name stays the provider's.
		const FGuid Local = TarnGetOrCreateLocalPlayerId();
		if (Local.IsValid())
		{
			TarnState->TarnPlayerId = Local;
			TarnLogEvent(IdentityCategory, FString::Printf(TEXT("[%s] event=%s id=%s"), IdentityCategory, TEXT("LocalPlayerId"), *Local.ToString(EGuidFormats::Digits)));
		}
	}

	const FString IdText = TarnState->TarnPlayerId.ToString(EGuidFormats::Digits);
	// Done once the id is final, since the profile is looked up by it. With no Basic block, Elo
	// stays as it was.
	if (UTarnProfileSubsystem* Profiles = UTarnProfileSubsystem::GetForGameInstance(GetGameInstance()))
	{
		// The next read comes from the store, not from an older cached copy.
		Profiles->UnloadProfile(TarnState->TarnPlayerId);
		FTarnBasicProfile Basic;
		if (Profiles->ReadBasicBlock(TarnState->TarnPlayerId, FName(TEXT("Basic")), &Basic))
		{
			TarnState->Elo = Basic.Elo;
			TarnLogEvent(TEXT("Profile"), FString::Printf(TEXT("[%s] event=%s player=%s elo=%d level=%d"), TEXT("Profile"), TEXT("BasicLoaded"), *IdText, Basic.Elo, Basic.Level));
		}
	}
	TarnLogEvent(IdentityCategory, FString::Printf(TEXT("[%s] event=%s player=%s id=%s name=%s"), IdentityCategory, TEXT("Assigned"), *PlayerState->GetName(), *IdText,
									   *TarnState->TarnDisplayName));
	return true;
}

FGuid UTarnIdentitySubsystem::GetPlayerId(APlayerState* PlayerState) const
{
	const ATarnPlayerState* TarnState = Cast<ATarnPlayerState>(PlayerState);
	// Null or a state of another class gives an invalid id.
	return TarnState ? TarnState->TarnPlayerId : FGuid();
}
