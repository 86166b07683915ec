#pragma once
// Identity providers: what gives an arriving player a player id and a display name. Providers
// are chosen by name (the settings' AuthProviderName) from a process-wide registry; the one
// built in is "Guest", which needs no credentials.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Misc/Guid.h"
#include "TarnTables.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class ITarnIdentityProvider
{
public:
	virtual ~ITarnIdentityProvider() = default;
	// The name the provider is registered under.
	virtual FString GetName() const = 0;
	// Resolves a new player from the credential text. False with an error code when it cannot.
	virtual bool ProvideIdentity(const FString& Credentials, FGuid& OutPlayerId, FString& OutDisplayName, int32& OutErrorCode) = 0;
};

// A new random id for every player, named "Guest_" and the first six characters of the id's
// short (URL-safe Base64) form.
class FTarnGuestIdentityProvider : public ITarnIdentityProvider
{
public:
	FString GetName() const override { return TEXT("Guest"); }
	TARNNET_API bool ProvideIdentity(const FString& Credentials, FGuid& OutPlayerId, FString& OutDisplayName, int32& OutErrorCode) override;
};

// Process-wide, by provider name; made on first use, filled by the first identity service to start.
TARNNET_API FTarnFactoryRegistry<ITarnIdentityProvider>& TarnIdentityProviderRegistry();
