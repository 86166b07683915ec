#include "TarnAccountSubsystem.h"

#include "Engine/Engine.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Internationalization/Text.h"
#include "Misc/CString.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "Misc/SecureHash.h"
#include "TarnAccountSettings.h"
#include "TarnDeviceFingerprintLibrary.h"
#include "TarnDeviceRegistrySubsystem.h"
#include "TarnEventLog.h"
#include "TarnIdentitySubsystem.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"
#include "TarnSessionSubsystem.h"
#include "TarnSha256.h"
#include "TarnStoreFiles.h"
#include "TarnStringUtils.h"

#include <atomic>
#include <sys/stat.h>

namespace
{
const TCHAR* const AccountCategory = TEXT("Account");
// An account holds at most this many live tokens; a new one pushes out the oldest.
constexpr int32 MaxTokensPerAccount = 5;

// Process-wide: the switches are read once, "SaveSkipped" is written once.
enum class ESwitch : int8 { Unread, ReadOnly, Writable, None };
std::atomic<ESwitch> GSwitch{ESwitch::Unread};
std::atomic<bool> GSaveSkippedLogged{false};

ESwitch ReadSwitches()
{
	ESwitch Value = GSwitch.load();
	if (Value != ESwitch::Unread) return Value;
	const TCHAR* CommandLine = FCommandLine::Get();
	if (FParse::Param(CommandLine, TEXT("TarnAccountsReadOnly"))) Value = ESwitch::ReadOnly;
	else if (FParse::Param(CommandLine, TEXT("TarnAccountsWritable")) || FParse::Param(CommandLine, TEXT("TarnAccountsReadWrite"))) Value = ESwitch::Writable;
	else Value = ESwitch::None;
	GSwitch.store(Value);
	return Value;
}

void LogAccount(const FString& Line) { TarnLogEvent(AccountCategory, Line); }

FString HyphenId(const FGuid& Id) { return TarnStoreIdText(Id); }

FString NowIso() { return FDateTime::UtcNow().ToIso8601(); }

TCHAR AsciiLower(TCHAR C) { return C >= TEXT('A') && C <= TEXT('Z') ? static_cast<TCHAR>(C - TEXT('A') + TEXT('a')) : C; }

// The connection's "ip:port" for a remote player; "local" otherwise.
FString ClientAddress(const APlayerController* PC)
{
	if (!PC) return TEXT("local");
	const UWorld* World = PC->GetWorld();
	const UNetDriver* Driver = World ? World->GetNetDriver() : nullptr;
	const UNetConnection* Connection = Driver ? Driver->GetOwningConnection(PC) : nullptr;
	return Connection ? Connection->LowLevelGetRemoteAddress(true) : FString(TEXT("local"));
}

bool IsExpired(const FTarnAccountToken& Token, const FDateTime& Now) { return Token.ExpiresAt != FDateTime::MaxValue() && Now >= Token.ExpiresAt; }

int32 MaxLocalAccounts()
{
	const UTarnAccountSettings* Settings = UTarnAccountSettings::Get();
	return FMath::Max(1, Settings ? Settings->MaxLocalAccounts : 8);
}
}

bool TarnIsValidUserName(const FString& User)
{
	const FString Name = User.TrimStartAndEnd();
	if (Name.Len() < 1 || Name.Len() > 24) return false;
	for (int32 I = 0; I < Name.Len(); ++I)
	{
		const TCHAR C = Name[I];
		if (FChar::IsWhitespace(C) || C == TEXT('/') || C == TEXT(':') || C == TEXT('\\')) return false;
	}
	return true;
}

bool TarnIsValidNewUserName(const FString& User)
{
	if (!TarnIsValidUserName(User)) return false;
	for (const TCHAR C : User)
	{
		if (C < 0x20 || C == 0x7F) return false;
	}
	return true;
}

FString TarnTokenDigest(const FString& Token) { return TarnSha256Hex(Token.ToUpper()); }

// The same lowering as the accounts file's reader: a key made here must find what a restart read.
FString TarnAccountKey(const FString& User) { return User.TrimStartAndEnd().ToLower(); }

FString TarnPasswordHash(const FString& User, const FString& Password)
{
	// Stored hashes fold only A-Z: other letters keep their case here, or old hashes stop matching.
	FString Name = User.TrimStartAndEnd();
	for (int32 I = 0; I < Name.Len(); ++I) Name[I] = AsciiLower(Name[I]);
	const FString Text = FString::Printf(TEXT("TarnNet:v1:%s:%s"), *Name, *Password);
	const std::string Utf8 = Text.ToUTF8();
	uint8 Digest[20];
	FSHA1::HashBuffer(Utf8.data(), Utf8.size(), Digest);
	return TarnBytesToLowerHex(Digest, 20);
}

bool TarnDigestEquals(const FString& A, const FString& B)
{
	if (A.Len() != B.Len()) return false;
	uint32 Difference = 0;
	for (int32 I = 0; I < A.Len(); ++I) Difference |= static_cast<uint32>(AsciiLower(A[I]) ^ AsciiLower(B[I]));
	return Difference == 0;
}

void UTarnAccountSubsystem::ResetProcessStateForTests()
{
	GSwitch.store(ESwitch::Unread);
	GSaveSkippedLogged.store(false);
}

bool UTarnAccountSubsystem::IsNetClient() const
{
	const UWorld* World = GetWorld();
	return World && World->GetNetMode() == NM_Client;
}

bool UTarnAccountSubsystem::IsServerSide() const { return !IsNetClient(); }

void UTarnAccountSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	const FString Dir = TarnStoreDir();
	AccountsFilePath = Dir + TEXT("Accounts.json");
	SessionFilePath = Dir + TEXT("Session.json");
	LocalAccountsFilePath = Dir + TEXT("LocalAccounts.json");
	LoadClientSession();
	LoadRememberedAccounts();

	LogAccount(FString::Printf(TEXT("[%s] ===== 账号子系统启动 ====="), AccountCategory));
	LogAccount(FString::Printf(TEXT("[%s] 账号库：%s"), AccountCategory, *AccountsFilePath));
	LogAccount(FString::Printf(TEXT("[%s] 会话文件：%s"), AccountCategory, *SessionFilePath));
	LogAccount(FString::Printf(TEXT("[%s] 服务端：%s  持久调试登录：%s  账号库：%s"), AccountCategory, IsNetClient() ? TEXT("否") : TEXT("是"), TEXT("否"),
		IsAccountsReadOnly() ? TEXT("只读") : TEXT("可写")));
	LogAccount(FString::Printf(TEXT("[%s] 日志目录：%s"), AccountCategory, *(FPaths::ProjectLogDir() / TEXT("TarnNet"))));
}

// ---- the store ----

bool UTarnAccountSubsystem::IsAccountsReadOnly() const
{
	// Only the server started to own the accounts writes them, and it says so on its command
	// line; the project's settings do not decide it.
	return ReadSwitches() != ESwitch::Writable;
}

void UTarnAccountSubsystem::LoadAccounts()
{
	if (bAccountsLoaded) return;
	// Set first: a file that cannot be read stays an empty store until a token miss reads again.
	bAccountsLoaded = true;
	FKeptAccountsParse Seen;
	Seen.Path = AccountsFilePath;
	struct stat Info;
	if (stat(AccountsFilePath.ToUTF8().c_str(), &Info) == 0)
	{
		Seen.Size = static_cast<int64>(Info.st_size);
		Seen.ModifiedNs = static_cast<int64>(Info.st_mtim.tv_sec) * 1000000000 + Info.st_mtim.tv_nsec;
		Seen.Inode = static_cast<uint64>(Info.st_ino);
	}
	FKeptAccountsParse& Kept = KeptAccountsParse;
	if (Kept.bValid && Kept.Path == Seen.Path && Kept.Size == Seen.Size && Kept.ModifiedNs == Seen.ModifiedNs && Kept.Inode == Seen.Inode)
	{
		// The same file as last read: the same store, without the parse.
		Accounts = Kept.Accounts;
		return;
	}
	const bool bRead = TarnLoadAccountsFile(AccountsFilePath, Accounts);
	Seen.bValid = bRead;
	if (bRead) Seen.Accounts = Accounts;
	Kept = std::move(Seen);
}

bool UTarnAccountSubsystem::SaveAccounts()
{
	if (IsNetClient()) return false;
	if (IsAccountsReadOnly())
	{
		if (!GSaveSkippedLogged.exchange(true))
			LogAccount(FString::Printf(TEXT("[%s] event=%s reason=readonly path=%s"), AccountCategory, TEXT("SaveSkipped"), *AccountsFilePath));
		return true;
	}
	// Never replace a stored file with a store that was not read yet.
	LoadAccounts();
	return TarnSaveAccountsFile(AccountsFilePath, Accounts);
}

FTarnAccountRecord* UTarnAccountSubsystem::FindAccountRecord(const FString& User)
{
	LoadAccounts();
	return Accounts.Find(TarnAccountKey(User));
}

bool UTarnAccountSubsystem::FindAccount(const FString& User, FTarnAccountRecord& OutRecord)
{
	const FTarnAccountRecord* Record = FindAccountRecord(User);
	if (!Record) return false;
	OutRecord = *Record;
	OutRecord.PasswordHash.Empty();
	return true;
}

bool UTarnAccountSubsystem::HasAccount(const FString& User) { return FindAccountRecord(User) != nullptr; }

int32 UTarnAccountSubsystem::GetAccountCount()
{
	LoadAccounts();
	return Accounts.Num();
}

bool UTarnAccountSubsystem::SetAccountBanned(const FString& User, bool bBanned, const FString& Reason)
{
	if (IsNetClient()) return false;
	FTarnAccountRecord* Record = FindAccountRecord(User);
	if (!Record) return false;
	Record->bBanned = bBanned;
	Record->BanReason = bBanned ? Reason : FString();
	return SaveAccounts();
}

// ---- logins ----

FTarnLoginOutcome UTarnAccountSubsystem::MakeLoginFailure(FTarnLoginOutcome& Outcome, ETarnAccountResult Result, const FString& Message)
{
	Outcome.Result = Result;
	Outcome.Message = Message;
	LogAccount(FString::Printf(TEXT("[%s] event=%s user=%s result=%d message=%s"), AccountCategory, TEXT("LoginFailed"), *Outcome.User,
		static_cast<int32>(Result), *Message));
	return Outcome;
}

FTarnLoginOutcome UTarnAccountSubsystem::Login(APlayerController* PC, const FString& User, const FString& Password)
{
	FTarnLoginOutcome Outcome;
	Outcome.User = User.TrimStartAndEnd();
	if (IsNetClient()) return MakeLoginFailure(Outcome, ETarnAccountResult::ServerOnly, TEXT("登录必须在服务器端执行"));
	if (!TarnIsValidUserName(Outcome.User) || Password.Len() < 4 || Password.Len() > 32)
		return MakeLoginFailure(Outcome, ETarnAccountResult::InvalidInput, TEXT("账号或密码格式不正确"));
	FTarnAccountRecord* Record = FindAccountRecord(Outcome.User);
	if (!Record) return MakeLoginFailure(Outcome, ETarnAccountResult::UnknownUser, TEXT("该账号不存在"));
	if (Record->bBanned)
	{
		const FString Message = Record->BanReason.IsEmpty() ? FString(TEXT("该账号已被封禁")) : FString::Printf(TEXT("该账号已被封禁：%s"), *Record->BanReason);
		return MakeLoginFailure(Outcome, ETarnAccountResult::Banned, Message);
	}
	if (!TarnDigestEquals(TarnPasswordHash(Record->User, Password), Record->PasswordHash))
		return MakeLoginFailure(Outcome, ETarnAccountResult::WrongPassword, TEXT("密码错误"));

	CompleteLogin(PC, *Record, Outcome);
	Outcome.Token = IssueToken(*Record);
	StoreCachedLogin(*Record, Outcome.Token, Record->PlayerId, FString());
	SaveAccounts();
	return Outcome;
}

bool UTarnAccountSubsystem::MatchesToken(const FTarnAccountRecord& Record, const FString& Digest, const FDateTime& Now)
{
	for (const FTarnAccountToken& Token : Record.Tokens)
		if (!Token.Value.IsEmpty() && TarnDigestEquals(Token.Value, Digest) && !IsExpired(Token, Now)) return true;
	return false;
}

FTarnLoginOutcome UTarnAccountSubsystem::LoginWithToken(APlayerController* PC, const FString& User, const FString& Token)
{
	FTarnLoginOutcome Outcome;
	Outcome.User = User.TrimStartAndEnd();
	if (IsNetClient()) return MakeLoginFailure(Outcome, ETarnAccountResult::ServerOnly, TEXT("登录必须在服务器端执行"));
	if (Outcome.User.IsEmpty() || Token.IsEmpty()) return MakeLoginFailure(Outcome, ETarnAccountResult::InvalidInput, TEXT("缺少账号或登录令牌"));
	FTarnAccountRecord* Record = FindAccountRecord(Outcome.User);
	if (!Record) return MakeLoginFailure(Outcome, ETarnAccountResult::UnknownUser, TEXT("该账号不存在"));
	// A token login never shows the ban reason.
	if (Record->bBanned) return MakeLoginFailure(Outcome, ETarnAccountResult::Banned, TEXT("该账号已被封禁"));

	const FString Digest = TarnTokenDigest(Token);
	const FDateTime Now = FDateTime::UtcNow();
	if (!MatchesToken(*Record, Digest, Now))
	{
		// Another server may have issued the token since the file was read.
		bAccountsLoaded = false;
		Record = FindAccountRecord(Outcome.User);
		const bool bHit = Record && MatchesToken(*Record, Digest, Now);
		if (Record)
		{
			LogAccount(FString::Printf(TEXT("[%s] event=%s user=%s len=%d hit=%d tokens=%d"), AccountCategory, TEXT("TokenReloaded"), *Outcome.User,
				Token.Len(), bHit ? 1 : 0, Record->Tokens.Num()));
		}
		if (!bHit)
		{
			FString States;
			if (Record)
			{
				for (const FTarnAccountToken& Stored : Record->Tokens)
				{
					if (!States.IsEmpty()) States += TEXT(", ");
					States += IsExpired(Stored, Now) ? TEXT("expired") : TEXT("ok");
				}
			}
			LogAccount(FString::Printf(TEXT("[%s] event=%s user=%s len=%d tokens=[%s]"), AccountCategory, TEXT("TokenMismatch"), *Outcome.User, Token.Len(), *States));
			return MakeLoginFailure(Outcome, ETarnAccountResult::TokenInvalid, TEXT("登录令牌无效或已过期"));
		}
		// The reloaded record may have been banned meanwhile.
		if (Record->bBanned) return MakeLoginFailure(Outcome, ETarnAccountResult::Banned, TEXT("该账号已被封禁"));
	}

	CompleteLogin(PC, *Record, Outcome);
	Outcome.Token = Token;
	StoreCachedLogin(*Record, Token, Record->PlayerId, FString());
	SaveAccounts();
	return Outcome;
}

FString UTarnAccountSubsystem::IssueToken(FTarnAccountRecord& Record)
{
	const FDateTime Now = FDateTime::UtcNow();
	Record.Tokens.RemoveAll([&Now](const FTarnAccountToken& T) { return T.Value.IsEmpty() || IsExpired(T, Now); });

	const UTarnAccountSettings* Settings = UTarnAccountSettings::Get();
	const int32 Lifetime = Settings ? Settings->TokenLifetimeDays : 0;
	const FString Text = FGuid::NewGuid().ToString(EGuidFormats::DigitsWithHyphens);
	FTarnAccountToken Token;
	Token.Value = TarnTokenDigest(Text);
	Token.IssuedAt = Now;
	Token.ExpiresAt = Lifetime < 1 ? FDateTime::MaxValue() : Now + FTimespan(static_cast<int64>(Lifetime) * ETimespan::TicksPerDay);
	Record.Tokens.Add(Token);
	while (Record.Tokens.Num() > MaxTokensPerAccount) Record.Tokens.RemoveAt(0);

	LogAccount(FString::Printf(TEXT("[%s] event=%s user=%s len=%d tokens=%d expires=%s"), AccountCategory, TEXT("TokenIssued"), *Record.User, Text.Len(),
		Record.Tokens.Num(), Lifetime < 1 ? TEXT("never") : *Token.ExpiresAt.ToIso8601()));
	return Text;
}

bool UTarnAccountSubsystem::CompleteLogin(APlayerController* PC, FTarnAccountRecord& Record, FTarnLoginOutcome& Outcome)
{
	Record.LastLoginAt = FDateTime::UtcNow();
	Record.LastIp = ClientAddress(PC);

	UGameInstance* GameInstance = GetGameInstance();
	if (PC && PC->PlayerState)
	{
		if (UTarnIdentitySubsystem* Identity = UTarnIdentitySubsystem::GetForGameInstance(GameInstance))
		{
			// The player state keeps the identity the assignment gave it; only its names change.
			Identity->AssignIdentity(PC->PlayerState);
			PC->PlayerState->SetPlayerName(Record.User);
			if (ATarnPlayerState* TarnState = Cast<ATarnPlayerState>(PC->PlayerState)) TarnState->TarnDisplayName = Record.User;
		}
	}

	if (PC)
	{
		if (UTarnDeviceRegistrySubsystem* Devices = UTarnDeviceRegistrySubsystem::GetForGameInstance(GameInstance))
		{
			// A refused registration does not stop the login. The device is the player's: this
			// machine only for a player of this process, else what its client reported.
			FString Error;
			ATarnPlayerController* TarnPC = Cast<ATarnPlayerController>(PC);
			if (PC->IsLocalController())
				Devices->RegisterDevice(Record.PlayerId, UTarnDeviceFingerprintLibrary::GenerateEvidence(), ClientAddress(PC), Error);
			else if (TarnPC && TarnPC->bDeviceEvidenceReported)
				Devices->RegisterDevice(Record.PlayerId, TarnPC->ReportedDeviceEvidence, ClientAddress(PC), Error);
			else if (TarnPC)
				TarnPC->DeviceLoginPlayerId = Record.PlayerId;
		}
	}

	if (Cast<ATarnPlayerController>(PC))
	{
		if (UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(GameInstance))
		{
			APlayerController* Old = Session->ClaimPlayerController(Record.PlayerId, PC);
			if (Old && Old != PC && IsValid(Old) && !Old->IsUnreachable())
			{
				LogAccount(FString::Printf(TEXT("[%s] event=%s user=%s old=%s"), AccountCategory, TEXT("Kicked"), *Record.User, *Old->GetName()));
				Old->ClientReturnToMainMenuWithTextReason(FText::AsLocalizable_Advanced(TEXT("TarnNet"), TEXT("AccountKickedOut"), TEXT("该账号已在别处登录")));
				// The reason has left; the earlier session goes too, or a client that ignores
				// the menu would keep playing the account beside its new login. A local player
				// of this process leaves through its own menu.
				if (!Old->IsLocalController()) Old->Destroy();
			}
		}
	}

	LogAccount(FString::Printf(TEXT("[%s] event=%s user=%s id=%s ip=%s"), AccountCategory, TEXT("LoginOk"), *Record.User, *HyphenId(Record.PlayerId), *Record.LastIp));
	Outcome.Result = ETarnAccountResult::Success;
	Outcome.bSuccess = true;
	Outcome.Message = TEXT("登录成功");
	Outcome.PlayerId = Record.PlayerId;
	Outcome.User = Record.User;
	return true;
}

FTarnLoginOutcome UTarnAccountSubsystem::RegisterAccount(const FString& User, const FString& Password)
{
	FTarnLoginOutcome Outcome;
	Outcome.User = User.TrimStartAndEnd();
	if (IsNetClient())
	{
		Outcome.Result = ETarnAccountResult::ServerOnly;
		Outcome.Message = TEXT("只能在服务器端注册账号");
		return Outcome;
	}
	if (IsAccountsReadOnly())
	{
		Outcome.Result = ETarnAccountResult::StorageError;
		Outcome.Message = TEXT("当前服务器账号库只读，请到登录服注册");
		LogAccount(FString::Printf(TEXT("[%s] event=%s user=%s reason=readonly"), AccountCategory, TEXT("RegisterRejected"), *Outcome.User));
		return Outcome;
	}
	if (!TarnIsValidNewUserName(Outcome.User) || Password.Len() < 4 || Password.Len() > 32)
	{
		Outcome.Result = ETarnAccountResult::InvalidInput;
		Outcome.Message = TEXT("账号需 1-24 位、密码需 4-32 位，且不能含空格与路径符号");
		return Outcome;
	}
	if (FindAccountRecord(Outcome.User))
	{
		Outcome.Result = ETarnAccountResult::UserExists;
		Outcome.Message = TEXT("该账号已存在");
		return Outcome;
	}
	FTarnAccountRecord Record;
	Record.User = Outcome.User;
	Record.PasswordHash = TarnPasswordHash(Record.User, Password);
	Record.PlayerId = FGuid::NewGuid();
	Record.CreatedAt = Record.LastLoginAt = FDateTime::UtcNow();
	Accounts.Add(TarnAccountKey(Record.User), Record);
	if (SaveAccounts())
	{
		Outcome.Result = ETarnAccountResult::Success;
		Outcome.bSuccess = true;
		Outcome.Message = TEXT("注册成功");
		Outcome.PlayerId = Record.PlayerId;
	}
	else
	{
		// The record stays in memory, so a later save stores it.
		Outcome.Result = ETarnAccountResult::StorageError;
		Outcome.Message = TEXT("账号已创建，但写入账号库失败");
	}
	return Outcome;
}

// ---- the cached login ----

void UTarnAccountSubsystem::StoreCachedLogin(const FTarnAccountRecord& Record, const FString& Token, const FGuid& PlayerId, const FString& Server)
{
	CachedUser = Record.User;
	CachedToken = Token;
	CachedPlayerId = PlayerId;
	if (!Server.IsEmpty()) CachedServer = Server;
	CachedSavedAt = NowIso();
	SaveClientSession();
}

bool UTarnAccountSubsystem::LoadClientSession()
{
	FTarnClientSessionFile File;
	const bool bRead = TarnLoadClientSessionFile(SessionFilePath, File);
	CachedUser = File.User;
	CachedPlayerId = File.PlayerId;
	CachedServer = File.Server;
	CachedToken = File.Token;
	CachedSavedAt = File.SavedAt;
	return bRead;
}

bool UTarnAccountSubsystem::SaveClientSession()
{
	FTarnClientSessionFile File;
	File.User = CachedUser;
	File.PlayerId = CachedPlayerId;
	File.Server = CachedServer;
	File.Token = CachedToken;
	File.SavedAt = CachedSavedAt;
	return TarnSaveClientSessionFile(SessionFilePath, File);
}

void UTarnAccountSubsystem::RememberClientSession(const FString& User, const FString& Token, FGuid PlayerId)
{
	CachedUser = User.TrimStartAndEnd();
	CachedToken = Token;
	CachedPlayerId = PlayerId;
	CachedSavedAt = NowIso();
	LogAccount(FString::Printf(TEXT("[%s] event=%s user=%s hasToken=%d len=%d player=%s"), AccountCategory, TEXT("ClientSessionCached"), *CachedUser,
		Token.IsEmpty() ? 0 : 1, Token.Len(), *PlayerId.ToString(EGuidFormats::Digits)));
}

bool UTarnAccountSubsystem::CacheLogin(const FString& User, FGuid PlayerId, const FString& ServerAddress)
{
	if (IsNetClient()) return false;
	const FString Clean = User.TrimStartAndEnd();
	if (CachedToken.IsEmpty()) LoadClientSession();
	// Only a token of the same user survives.
	const FString Kept = CachedUser.Equals(Clean, ESearchCase::IgnoreCase) ? CachedToken : FString();
	CachedUser = Clean;
	CachedToken = Kept;
	CachedPlayerId = PlayerId;
	if (!ServerAddress.IsEmpty()) CachedServer = ServerAddress;
	CachedSavedAt = NowIso();
	return SaveClientSession();
}

void UTarnAccountSubsystem::ClearCachedLogin()
{
	// A cleared login leaves no credential behind, in memory or in the file.
	CachedUser.Empty();
	CachedPlayerId = FGuid();
	CachedServer.Empty();
	CachedSavedAt.Empty();
	CachedToken.Empty();
	SaveClientSession();
}

void UTarnAccountSubsystem::ForgetClientSession()
{
	CachedUser.Empty();
	CachedToken.Empty();
	CachedPlayerId = FGuid();
	CachedSavedAt.Empty();
	LogAccount(FString::Printf(TEXT("[%s] event=%s "), AccountCategory, TEXT("ClientSessionCleared")));
}

bool UTarnAccountSubsystem::HasCachedLogin() const { return !CachedUser.IsEmpty(); }
FString UTarnAccountSubsystem::GetCachedUser() const { return CachedUser; }
FString UTarnAccountSubsystem::GetCachedToken() const { return CachedToken; }
FString UTarnAccountSubsystem::GetCachedServer() const { return CachedServer; }
FGuid UTarnAccountSubsystem::GetCachedPlayerId() const { return CachedPlayerId; }

// ---- remembered names ----

bool UTarnAccountSubsystem::LoadRememberedAccounts()
{
	LocalAccountNames.Reset();
	return TarnLoadLocalAccountsFile(LocalAccountsFilePath, LocalAccountNames);
}

bool UTarnAccountSubsystem::SaveRememberedAccounts() { return TarnSaveLocalAccountsFile(LocalAccountsFilePath, LocalAccountNames); }

void UTarnAccountSubsystem::RememberLocalAccount(const FString& User)
{
	const FString Name = User.TrimStartAndEnd();
	if (Name.IsEmpty()) return;
	LocalAccountNames.RemoveAll([&Name](const FString& N) { return N.Equals(Name, ESearchCase::IgnoreCase); });
	LocalAccountNames.Insert(Name, 0);
	const int32 Max = MaxLocalAccounts();
	if (LocalAccountNames.Num() > Max) LocalAccountNames.SetNum(Max);
	SaveRememberedAccounts();
}

void UTarnAccountSubsystem::ForgetLocalAccount(const FString& User)
{
	if (LocalAccountNames.RemoveAll([&User](const FString& N) { return N.Equals(User, ESearchCase::IgnoreCase); }) > 0) SaveRememberedAccounts();
}

TArray<FString> UTarnAccountSubsystem::GetLocalAccounts() const { return LocalAccountNames; }
FString UTarnAccountSubsystem::GetActiveAccountName() const { return LocalAccountNames.Num() > 0 ? LocalAccountNames[0] : FString(); }

// ---- play-in-editor ----

bool UTarnAccountSubsystem::IsPersistentDebugLoginEnabled() const { return false; }

FTarnLoginOutcome UTarnAccountSubsystem::AutoLoginFromCache(APlayerController*)
{
	FTarnLoginOutcome Outcome;
	Outcome.Result = ETarnAccountResult::ServerOnly;
	Outcome.Message = TEXT("当前环境未启用持久调试登录");
	LogAccount(FString::Printf(TEXT("[%s] event=%s reason=%s"), AccountCategory, TEXT("AutoLoginSkipped"), *Outcome.Message));
	return Outcome;
}

int32 UTarnAccountSubsystem::GetPIEInstanceIndex() const
{
	const UWorld* World = GetWorld();
	const FWorldContext* Context = World && GEngine ? GEngine->GetWorldContextFromWorld(World) : nullptr;
	return Context && Context->WorldType == EWorldType::PIE ? Context->PIEInstance : -1;
}

const FTarnPieAccountEntry* UTarnAccountSubsystem::FindAutoLoginEntry() const
{
	const UTarnAccountSettings* Settings = UTarnAccountSettings::Get();
	if (!Settings) return nullptr;
	TArray<const FTarnPieAccountEntry*> Candidates;
	for (const FTarnPieAccountEntry& Entry : Settings->PieAccounts)
		if (Entry.bEnabled && !Entry.User.IsEmpty()) Candidates.Add(&Entry);
	const int32 N = Candidates.Num();
	if (N == 0) return nullptr;
	// Outside in-editor play the first entry; any instance number, negative too, wraps.
	const UWorld* World = GetWorld();
	const FWorldContext* Context = World && GEngine ? GEngine->GetWorldContextFromWorld(World) : nullptr;
	const int32 Index = Context && Context->WorldType == EWorldType::PIE ? Context->PIEInstance : 0;
	return Candidates[((N + Index % N) % N)];
}

FString UTarnAccountSubsystem::GetAutoLoginUser() const
{
	if (const FTarnPieAccountEntry* Entry = FindAutoLoginEntry()) return Entry->User;
	return GetActiveAccountName();
}

FString UTarnAccountSubsystem::GetAutoLoginPassword() const
{
	const FTarnPieAccountEntry* Entry = FindAutoLoginEntry();
	return Entry ? Entry->Password : FString();
}

bool UTarnAccountSubsystem::ShouldAutoLogin() const
{
	const UTarnAccountSettings* Settings = UTarnAccountSettings::Get();
	return Settings && Settings->bAutoLoginInPIE && !GetAutoLoginUser().IsEmpty();
}

FString UTarnAccountSubsystem::GetAccountsFilePath() const { return AccountsFilePath; }
FString UTarnAccountSubsystem::GetSessionFilePath() const { return SessionFilePath; }
FString UTarnAccountSubsystem::GetLocalAccountsFilePath() const { return LocalAccountsFilePath; }

void ATarnPlayerController::ServerReportDeviceEvidence(const FTarnDeviceEvidence& Evidence)
{
	if (GetNetMode() == NM_Client || bDeviceEvidenceReported) return;
	bDeviceEvidenceReported = true;
	// Sent by the client, so held to what a device record keeps: the registration checks every
	// key, and no more text or candidates are taken than a record holds.
	ReportedDeviceEvidence = Evidence;
	ReportedDeviceEvidence.Platform = TarnTrimAndClamp(Evidence.Platform, 32);
	if (ReportedDeviceEvidence.Candidates.Num() > 8) ReportedDeviceEvidence.Candidates.SetNum(8);
	if (!DeviceLoginPlayerId.IsValid()) return;
	const FGuid PlayerId = DeviceLoginPlayerId;
	DeviceLoginPlayerId.Invalidate();
	if (UTarnDeviceRegistrySubsystem* Devices = UTarnDeviceRegistrySubsystem::Get(this))
	{
		FString Error;
		Devices->RegisterDevice(PlayerId, ReportedDeviceEvidence, ClientAddress(this), Error);
	}
}
