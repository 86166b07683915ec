#pragma once
// Match policies: how the matcher turns queue entries into candidate matches and picks among
// them. Policies are made by name (the settings' MatchPolicyName) from a process-wide registry
// whose names compare ignoring case.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "TarnTables.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class ITarnMatchPolicy
{
public:
	virtual ~ITarnMatchPolicy() = default;
	virtual FString GetName() const = 0;
};

using FTarnMatchPolicyRegistry = TTarnFactoryRegistry<FString, ITarnMatchPolicy>;

// Process-wide, made on first use. The built-in policy registers itself here when it is built.
TARNNET_API FTarnMatchPolicyRegistry& TarnMatchPolicyRegistry();
