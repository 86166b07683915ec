#pragma once
// Per-user protection of small secrets kept in files (a cached login token): what one user
// protects on this machine only the same user can read back.
//
// The key is 32 random bytes in $XDG_CONFIG_HOME/Marrowvale/UserDataKey (~/.config when the
// variable is unset), made on first use in a folder only the user may enter. A key file that
// someone else owns or may read is never used: protection then fails, and the caller stores
// nothing rather than the secret in the clear.
//
// A protected value is the 24-byte nonce followed by the sealed bytes (XSalsa20-Poly1305).
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"

struct FUserDataProtection
{
	// False (and Out empty) when no usable key exists or can be made.
	CORE_API static bool Protect(const TArray<uint8>& Plain, TArray<uint8>& OutProtected);
	// False (and Out empty) when the value was not protected by this user's key, or was altered.
	CORE_API static bool Unprotect(const TArray<uint8>& Protected, TArray<uint8>& OutPlain);
	// Where the key lives; empty when neither XDG_CONFIG_HOME nor HOME names a folder.
	CORE_API static FString GetKeyPath();
};
