#pragma once
// The account service: accounts, logins and tokens, remembered names and the client session.
//
// On a server it owns the account store (Accounts.json, read on first use): password and token
// logins, token issue, registration and bans, and whether the store may be written at all. In
// every process it keeps this machine's cached login (Session.json) and the account names typed
// here (LocalAccounts.json).
#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "TarnEventDelegates.h"
#include "TarnRecords.h"
#include "TarnAccountRecords.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class APlayerController;
class UGameInstance;

// A user name is valid when, trimmed, it has 1 to 24 characters with no white space and none of
// '/', ':' and '\\'. Letters of any script, digits and other punctuation are allowed.
TARNNET_API bool TarnIsValidUserName(const FString& User);
// A name a new account may take: a valid one without control characters (U+0000 to U+001F and
// U+007F), which logs and the operator's console would show as something else. Accounts made
// before the rule keep their names.
TARNNET_API bool TarnIsValidNewUserName(const FString& User);
// What the account store keeps of a login token: the SHA-256 (64 lower-case hex digits) of the
// token in upper case, so that comparing digests ignores the letter case of tokens.
TARNNET_API FString TarnTokenDigest(const FString& Token);
// The stored password hash: SHA-1 over the UTF-8 of "TarnNet:v1:<user>:<password>", the user
// trimmed and ASCII-lower-cased, the password as typed; 40 lower-case hex digits.
TARNNET_API FString TarnPasswordHash(const FString& User, const FString& Password);
// Compares two digests of secrets ignoring ASCII letter case, in time that depends only on
// their lengths, so that a wrong guess tells nothing about how close it came.
TARNNET_API bool TarnDigestEquals(const FString& A, const FString& B);
// The account map's key of a user name: trimmed and lower-cased in every script, as every path
// to the map (the file's reader, lookups, registration) must agree.
TARNNET_API FString TarnAccountKey(const FString& User);

class UTarnAccountSubsystem : public UGameInstanceSubsystem
{
	UCLASS_BODY(UTarnAccountSubsystem, UGameInstanceSubsystem, TarnNet)

public:
	// Through the context's game instance; null when any link is missing.
	UFUNCTION(Get, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, "WorldContextObject")
	TARNNET_API static UTarnAccountSubsystem* Get(const UObject* WorldContextObject);
	// The game instance's own; null without one.
	TARNNET_API static UTarnAccountSubsystem* GetForGameInstance(const UGameInstance* GameInstance);

	// ---- state ----
	FString CachedUser;
	FGuid CachedPlayerId;
	FString CachedServer;
	// ISO 8601 UTC text of the moment the login was cached.
	FString CachedSavedAt;
	FString CachedToken;
	FString SessionFilePath;
	// Remembered account names, most recent first.
	TArray<FString> LocalAccountNames;
	FString LocalAccountsFilePath;
	// Every account by its user name, trimmed and lower-cased; lookups ignore case.
	TMap<FString, FTarnAccountRecord> Accounts;
	FString AccountsFilePath;
	// The accounts file was read (or its read attempted); cleared only by a token miss.
	bool bAccountsLoaded = false;

	// Knows its three files, reads the cached login and the remembered names (not the accounts)
	// and logs where everything is.
	TARNNET_API void Initialize(FSubsystemCollectionBase& Collection) override;

	// ---- logins (server side) ----
	UFUNCTION(Login, FUNC_BlueprintCallable, "PC", "User", "Password")
	TARNNET_API FTarnLoginOutcome Login(APlayerController* PC, const FString& User, const FString& Password);
	// A miss re-reads the accounts file once: another server may have issued the token.
	UFUNCTION(LoginWithToken, FUNC_BlueprintCallable, "PC", "User", "Token")
	TARNNET_API FTarnLoginOutcome LoginWithToken(APlayerController* PC, const FString& User, const FString& Token);
	UFUNCTION(RegisterAccount, FUNC_BlueprintCallable, "User", "Password")
	TARNNET_API FTarnLoginOutcome RegisterAccount(const FString& User, const FString& Password);

	// ---- the store ----
	// The -TarnAccountsReadOnly switch, then -TarnAccountsWritable / -TarnAccountsReadWrite (both
	// read once per process); read-only without either.
	UFUNCTION(IsAccountsReadOnly, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API bool IsAccountsReadOnly() const;
	// A read-only store is not written and reports true; a network client writes nothing and
	// reports false. Otherwise whether the new file took the old one's place.
	UFUNCTION(SaveAccounts, FUNC_BlueprintCallable)
	TARNNET_API bool SaveAccounts();
	// Reads the accounts file unless it was read already.
	TARNNET_API void LoadAccounts();
	// The record under the trimmed, lower-cased name (reading the file first when needed).
	TARNNET_API FTarnAccountRecord* FindAccountRecord(const FString& User);
	// A copy with the password hash emptied: this query never hands out a hash.
	UFUNCTION(FindAccount, FUNC_BlueprintCallable, "User", "OutRecord")
	TARNNET_API bool FindAccount(const FString& User, FTarnAccountRecord& OutRecord);
	UFUNCTION(HasAccount, FUNC_BlueprintCallable, "User")
	TARNNET_API bool HasAccount(const FString& User);
	UFUNCTION(GetAccountCount, FUNC_BlueprintCallable)
	TARNNET_API int32 GetAccountCount();
	// Lifting a ban empties its reason.
	UFUNCTION(SetAccountBanned, FUNC_BlueprintCallable, "User", "bBanned", "Reason")
	TARNNET_API bool SetAccountBanned(const FString& User, bool bBanned, const FString& Reason);

	// ---- steps of a login ----
	// The finishing steps once a login's checks passed: time, address, identity, device, the
	// earlier session of the account sent away, the log line and the outcome. Always true.
	TARNNET_API bool CompleteLogin(APlayerController* PC, FTarnAccountRecord& Record, FTarnLoginOutcome& Outcome);
	// Sets Result and Message (bSuccess stays as it was), logs "LoginFailed" and returns a copy.
	TARNNET_API FTarnLoginOutcome MakeLoginFailure(FTarnLoginOutcome& Outcome, ETarnAccountResult Result, const FString& Message);
	// Drops the record's empty and expired tokens, adds a new one (keeping at most five) and
	// returns its text; the record keeps only its digest.
	TARNNET_API FString IssueToken(FTarnAccountRecord& Record);
	// Caches a login of this process and writes the session file. An empty Server keeps the old.
	TARNNET_API void StoreCachedLogin(const FTarnAccountRecord& Record, const FString& Token, const FGuid& PlayerId, const FString& Server);

	// ---- the cached login of this machine ----
	UFUNCTION(CacheLogin, FUNC_BlueprintCallable, "User", "PlayerId", "ServerAddress")
	TARNNET_API bool CacheLogin(const FString& User, FGuid PlayerId, const FString& ServerAddress);
	// Empties the cached login, its token too, and writes the emptied session file.
	UFUNCTION(ClearCachedLogin, FUNC_BlueprintCallable)
	TARNNET_API void ClearCachedLogin();
	// Forgets the login in memory only; the server address stays.
	UFUNCTION(ForgetClientSession, FUNC_BlueprintCallable)
	TARNNET_API void ForgetClientSession();
	// Caches a login in memory only; the server address stays.
	UFUNCTION(RememberClientSession, FUNC_BlueprintCallable, "User", "Token", "PlayerId")
	TARNNET_API void RememberClientSession(const FString& User, const FString& Token, FGuid PlayerId);
	UFUNCTION(HasCachedLogin, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API bool HasCachedLogin() const;
	UFUNCTION(GetCachedUser, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API FString GetCachedUser() const;
	UFUNCTION(GetCachedToken, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API FString GetCachedToken() const;
	UFUNCTION(GetCachedServer, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API FString GetCachedServer() const;
	UFUNCTION(GetCachedPlayerId, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API FGuid GetCachedPlayerId() const;
	// Empties the five cached fields, then fills them from the session file; true when it held
	// a JSON object.
	TARNNET_API bool LoadClientSession();
	// True once the temporary file was written.
	TARNNET_API bool SaveClientSession();

	// ---- remembered account names ----
	UFUNCTION(RememberLocalAccount, FUNC_BlueprintCallable, "User")
	TARNNET_API void RememberLocalAccount(const FString& User);
	// Removes every name equal to User ignoring case; writes the file only when one went.
	UFUNCTION(ForgetLocalAccount, FUNC_BlueprintCallable, "User")
	TARNNET_API void ForgetLocalAccount(const FString& User);
	UFUNCTION(GetLocalAccounts, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API TArray<FString> GetLocalAccounts() const;
	// The most recent remembered name, or empty.
	UFUNCTION(GetActiveAccountName, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API FString GetActiveAccountName() const;
	TARNNET_API bool LoadRememberedAccounts();
	TARNNET_API bool SaveRememberedAccounts();

	// ---- play-in-editor auto-login ----
	UFUNCTION(IsPersistentDebugLoginEnabled, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API bool IsPersistentDebugLoginEnabled() const;
	// Not available: always ServerOnly with its message.
	UFUNCTION(AutoLoginFromCache, FUNC_BlueprintCallable, "PC")
	TARNNET_API FTarnLoginOutcome AutoLoginFromCache(APlayerController* PC);
	UFUNCTION(ShouldAutoLogin, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API bool ShouldAutoLogin() const;
	// The enabled PIE account this instance's number wraps onto, else the most recent
	// remembered name (the password then empty).
	UFUNCTION(GetAutoLoginUser, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API FString GetAutoLoginUser() const;
	UFUNCTION(GetAutoLoginPassword, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API FString GetAutoLoginPassword() const;
	// The play-in-editor instance number of this game instance's world; -1 outside PIE.
	UFUNCTION(GetPIEInstanceIndex, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API int32 GetPIEInstanceIndex() const;
	// No world, or a world that is not a network client.
	UFUNCTION(IsServerSide, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API bool IsServerSide() const;

	// ---- paths ----
	UFUNCTION(GetAccountsFilePath, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API FString GetAccountsFilePath() const;
	UFUNCTION(GetSessionFilePath, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API FString GetSessionFilePath() const;
	UFUNCTION(GetLocalAccountsFilePath, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API FString GetLocalAccountsFilePath() const;

	// The read-only switches and the "SaveSkipped" line are decided once per process; tests that
	// change the command line start over with this.
	TARNNET_API static void ResetProcessStateForTests();

private:
	// What the accounts file last parsed to, and the file it was parsed from (size, modification
	// time in nanoseconds, inode; size -1 for no file). A read of the same file again starts from a
	// copy of this rather than parsing: a large file costs a lot to parse, and anyone may make a
	// token login miss.
	struct FKeptAccountsParse
	{
		bool bValid = false;
		FString Path;
		int64 Size = -1;
		int64 ModifiedNs = 0;
		uint64 Inode = 0;
		TMap<FString, FTarnAccountRecord> Accounts;
	};
	FKeptAccountsParse KeptAccountsParse;

	bool IsNetClient() const;
	// The enabled PIE entry for this instance, or null.
	const struct FTarnPieAccountEntry* FindAutoLoginEntry() const;
	// The token login's match: a non-empty digest equal to the token's, not expired.
	static bool MatchesToken(const FTarnAccountRecord& Record, const FString& Digest, const FDateTime& Now);
};

// The reflected logins name the player controller class.
#include "GameFramework/PlayerController.h"
