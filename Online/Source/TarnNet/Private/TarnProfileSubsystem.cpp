/*
 * Caches player profiles as named blocks of serialized struct bytes in front of a store.
 * Initialize has to run first, since it picks the store and defines the blocks. A read loads the
 * profile on first use, creates the block if it is missing and decodes its bytes into the caller's
 * struct. A write serializes the whole struct and goes through ApplyBlock, which replaces the
 * cached block and saves the profile. Changes such as a ban are therefore a read, an edit and a
 * write of the complete block.
 */
#include "TarnProfileSubsystem.h"

#include "Misc/Crc.h"
#include "Misc/DateTime.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "TarnEventLog.h"
#include "TarnNetSettings.h"
#include "TarnProfileStores.h"
#include "TarnRating.h"

namespace
{
const TCHAR* const ProfileCategoryProfileSubsystem = TEXT("Profile");

void LogProfileProfileSubsystem(const FString& Line) { TarnLogEvent(ProfileCategoryProfileSubsystem, Line); }

FString IdTextProfileSubsystem(const FGuid& Id) { return Id.ToString(EGuidFormats::Digits); }

// The unsigned checksum is stored as a signed number, so it can be negative. Equal bytes give
// equal versions, but a larger version does not mean a newer block.
int32 PayloadCrc(const TArray<uint8>& Payload) { return static_cast<int32>(FCrc::MemCrc32(Payload.GetData(), Payload.Num())); }

void RegisterBuiltInStores(FTarnFactoryRegistry<ITarnProfileStore>& Registry)
{
	Registry.RegisterIfValid(FName(TEXT("Memory")), [] { return TSharedPtr<ITarnProfileStore>(MakeShared<FTarnMemoryProfileStore>()); });
	Registry.RegisterIfValid(FName(TEXT("File")), [] { return TSharedPtr<ITarnProfileStore>(MakeShared<FTarnFileProfileStore>()); });
	Registry.RegisterIfValid(FName(TEXT("Json")), [] { return TSharedPtr<ITarnProfileStore>(MakeShared<FTarnJsonProfileStore>()); });
}
}

void UTarnProfileSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	FTarnFactoryRegistry<ITarnProfileStore>& Registry = TarnProfileStoreRegistry();
	// The registry is a process-wide static that outlives this subsystem, so a later instance
	// finds it filled and skips the registration.
	if (Registry.IsEmpty()) RegisterBuiltInStores(Registry);
	RegisterRankMapper(FName(TEXT("Default")), [] { return TSharedPtr<ITarnRankMapper>(MakeShared<FTarnDefaultRankMapper>()); });

	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	// "File" is requested when there are no settings, the same store an unknown name falls back to
	// below.
	const FString Requested = Settings ? Settings->ProfileStoreName : FString(TEXT("File"));
	const FName RequestedName(*Requested);
	if (Registry.Contains(RequestedName))
	{
		Store = Registry.Create(RequestedName);
	}
	else
	{
		LogProfileProfileSubsystem(FString::Printf(TEXT("[%s] event=%s requested=%s fallback=File"), ProfileCategoryProfileSubsystem, TEXT("StoreFactoryMissing"), *Requested));
		Store = Registry.Create(FName(TEXT("File")));
	}
	// Covers a factory that returned nothing. The memory store writes no files, so profiles then
	// last only as long as that store object.
	if (!Store.IsValid()) Store = MakeShared<FTarnMemoryProfileStore>();

	// The schema number 1 is also passed by WriteBasicBlock and WriteMatchHistoryBlock; raise it
	// in both places together, or written blocks will carry a different schema from created ones.
	RegisterBlock(FName(TEXT("Basic")), FTarnBasicProfile::StaticStruct(), 1, true);
	RegisterBlock(FName(TEXT("Test")), FTarnTestProfileBlock::StaticStruct(), 1, false);
	RegisterBlock(FName(TEXT("MatchHistory")), FTarnMatchHistoryProfile::StaticStruct(), 1, false);
	RegisterBlock(FName(TEXT("Indi")), FTarnIndiProfile::StaticStruct(), 1, false);
	RegisterBlock(FName(TEXT("Inventory")), FTarnInventoryProfile::StaticStruct(), 1, false);
	RegisterBlock(FName(TEXT("World")), FTarnWorldProfile::StaticStruct(), 1, false);
	RegisterBlock(FName(TEXT("Guild")), FTarnGuildProfile::StaticStruct(), 1, false);

	LogProfileProfileSubsystem(FString::Printf(TEXT("[%s] event=%s store=%s requested=%s blocks=%d"), ProfileCategoryProfileSubsystem, TEXT("StoreReady"), *Store->GetName(), *Requested,
		BlockDefinitions.Num()));
}

// True means that a cached profile exists, not that the store had one. The store is asked only
// while the player is not cached, so after UnloadProfile the next call reads it again.
bool UTarnProfileSubsystem::LoadProfile(FGuid PlayerId)
{
	if (!PlayerId.IsValid() || !Store.IsValid()) return false;
	if (!Profiles.Contains(PlayerId))
	{
		// Whatever the store says, the player now has a cached profile: empty for a player without
		// a file, partial for a file refused halfway.
		FTarnProfileData Loaded;
		Store->LoadProfile(PlayerId, Loaded);
		Profiles.Add(PlayerId, std::move(Loaded));
	}
	return true;
}

bool UTarnProfileSubsystem::SaveProfile(FGuid PlayerId)
{
	const FTarnProfileData* Profile = Profiles.Find(PlayerId);
	return Profile && Store.IsValid() && Store->SaveProfile(PlayerId, *Profile);
}

// Drops the cached copy without saving it. Creating and applying a block each save on their own,
// but a change made directly through FindCachedProfile needs a SaveProfile before this.
void UTarnProfileSubsystem::UnloadProfile(const FGuid& PlayerId) { Profiles.Remove(PlayerId); }

// The pointer leads into the map itself, so adding or removing a profile can invalidate it; use it
// at once and do not keep it.
FTarnProfileData* UTarnProfileSubsystem::FindCachedProfile(const FGuid& PlayerId) { return Profiles.Find(PlayerId); }

FTarnProfileBlock* UTarnProfileSubsystem::AddCachedBlock(const FGuid& PlayerId, FTarnProfileBlock Block)
{
	FTarnProfileData* Profile = Profiles.Find(PlayerId);
	if (!Profile) return nullptr;
	// Copied out because the block, header included, is moved away in the next statement. A block
	// already held under this id is replaced.
	const FName BlockId = Block.Header.BlockId;
	return &Profile->Add(BlockId, std::move(Block));
}

int32 UTarnProfileSubsystem::GetMaxBlockBytes() const
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	// A setting below 1024 is raised to it, so 500 gives 1024 bytes; without settings the limit is
	// 262144.
	return Settings ? FMath::Max(1024, Settings->ProfileMaxBlockBytes) : 262144;
}

void UTarnProfileSubsystem::RegisterBlock(FName BlockId, const UScriptStruct* StructType, int32 SchemaVersion, bool bRequired)
{
	if (BlockId.IsNone() || !StructType) return;
	const int32 Schema = FMath::Max(1, SchemaVersion);
	// Registering an id again replaces its definition. Blocks already cached are not converted.
	BlockDefinitions.Add(BlockId, FTarnProfileBlockDefinition{StructType, Schema, bRequired});
	LogProfileProfileSubsystem(FString::Printf(TEXT("[%s] event=%s block=%s schema=%d required=%d"), ProfileCategoryProfileSubsystem, TEXT("BlockRegistered"), *BlockId.ToString(),
		Schema, bRequired ? 1 : 0));
}

TArray<uint8> UTarnProfileSubsystem::SerializeStruct(const UScriptStruct* Type, const void* Value)
{
	TArray<uint8> Bytes;
	FMemoryWriter Writer(Bytes);
	// SerializeItem takes a non-const pointer because the same call also loads; with a writer the
	// value is only read.
	Type->SerializeItem(Writer, const_cast<void*>(Value));
	return Bytes;
}

// Hands out the stored bytes of a block, or builds, caches and saves a default one. A block that
// exists is returned even if its id has no definition; only creating one needs the struct type.
bool UTarnProfileSubsystem::GetOrCreateBlock(const FGuid& PlayerId, FName BlockId, int32& OutVersion, int32& OutSchemaVersion, TArray<uint8>& OutPayload)
{
	if (!LoadProfile(PlayerId) || !Store.IsValid()) return false;
	FTarnProfileData* Profile = Profiles.Find(PlayerId);
	if (!Profile) return false;
	if (const FTarnProfileBlock* Block = Profile->Find(BlockId))
	{
		OutVersion = Block->Header.Version;
		OutSchemaVersion = Block->Header.SchemaVersion;
		OutPayload = Block->Payload;
		return true;
	}
	const FTarnProfileBlockDefinition* Definition = BlockDefinitions.Find(BlockId);
	if (!Definition || !Definition->StructType) return false;

	const UScriptStruct* Type = Definition->StructType;
	// The type is known only at run time, so its size and alignment come from reflection. The raw
	// memory needs InitializeStruct before use and DestroyStruct before release, and the delete
	// must be given the same alignment as the new.
	void* Value = ::operator new(static_cast<size_t>(Type->GetPropertiesSize()), std::align_val_t(FMath::Max(Type->GetMinAlignment(), 8)));
	Type->InitializeStruct(Value);
	// These starting values go beyond the struct's own defaults. They are set before serializing
	// so that the payload and its checksum include them.
	if (Type == FTarnBasicProfile::StaticStruct())
	{
		FTarnBasicProfile& Basic = *static_cast<FTarnBasicProfile*>(Value);
		Basic.Elo = 1000;
		Basic.Level = 1;
		Basic.CreatedAt = FDateTime::UtcNow();
	}
	FTarnProfileBlock Block;
	Block.Payload = SerializeStruct(Type, Value);
	Type->DestroyStruct(Value);
	::operator delete(Value, std::align_val_t(FMath::Max(Type->GetMinAlignment(), 8)));

	Block.Header.BlockId = BlockId;
	Block.Header.Version = PayloadCrc(Block.Payload);
	Block.Header.SchemaVersion = Definition->SchemaVersion;
	Block.Header.SizeBytes = Block.Payload.Num();
	// The outputs are filled here because the block is moved into the cache below and must not be
	// read afterwards.
	OutVersion = Block.Header.Version;
	OutSchemaVersion = Block.Header.SchemaVersion;
	OutPayload = Block.Payload;
	const int32 Size = Block.Header.SizeBytes;
	AddCachedBlock(PlayerId, std::move(Block));
	// Saved at once, so even a first read of a block reaches the store.
	SaveProfile(PlayerId);
	LogProfileProfileSubsystem(FString::Printf(TEXT("[%s] event=%s player=%s block=%s version=%d size=%d"), ProfileCategoryProfileSubsystem, TEXT("BlockCreated"), *IdTextProfileSubsystem(PlayerId),
		*BlockId.ToString(), OutVersion, Size));
	return true;
}

// Replaces one block with the given bytes, which are not decoded or compared with the block's
// definition. The refusals come before the block is changed. True means that the cache holds the
// new block; the result of the save is not part of it.
bool UTarnProfileSubsystem::ApplyBlock(const FGuid& PlayerId, FName BlockId, int32 Version, int32 SchemaVersion, const TArray<uint8>& Payload)
{
	if (!LoadProfile(PlayerId) || !Store.IsValid()) return false;
	const int32 Max = GetMaxBlockBytes();
	// A payload of exactly the limit is accepted: with 1024, a size of 1024 passes and 1025 is
	// refused.
	if (Payload.Num() > Max)
	{
		LogProfileProfileSubsystem(FString::Printf(TEXT("[%s] event=%s player=%s block=%s size=%d max=%d"), ProfileCategoryProfileSubsystem, TEXT("BlockTooLarge"), *IdTextProfileSubsystem(PlayerId),
			*BlockId.ToString(), Payload.Num(), Max));
		return false;
	}
	if (!FindCachedProfile(PlayerId)) return false;
	FTarnProfileBlock Block;
	Block.Header.BlockId = BlockId;
	// A version of 1 or more is kept as given; 0 or less asks for the checksum instead.
	Block.Header.Version = Version >= 1 ? Version : PayloadCrc(Payload);
	Block.Header.SchemaVersion = FMath::Max(1, SchemaVersion);
	Block.Header.SizeBytes = Payload.Num();
	Block.Payload = Payload;
	// The result can be dereferenced because AddCachedBlock gives null only for a player who is
	// not cached, which was ruled out above. The header is copied, so the log line below does not
	// depend on a pointer into the map.
	const FTarnProfileBlockHeader Header = AddCachedBlock(PlayerId, std::move(Block))->Header;
	SaveProfile(PlayerId);
	LogProfileProfileSubsystem(FString::Printf(TEXT("[%s] event=%s player=%s block=%s version=%d schema=%d size=%d"), ProfileCategoryProfileSubsystem, TEXT("BlockApplied"),
		*IdTextProfileSubsystem(PlayerId), *BlockId.ToString(), Header.Version, Header.SchemaVersion, Header.SizeBytes));
	return true;
}

// Type must be the struct registered for BlockId and Out an initialized value of that type, since
// Out is copied from as well as written to.
bool UTarnProfileSubsystem::ReadStructBlock(const FGuid& PlayerId, FName BlockId, const UScriptStruct* Type, void* Out, int32* OutVersion)
{
	if (!Out) return false;
	const FTarnProfileBlockDefinition* Definition = BlockDefinitions.Find(BlockId);
	if (!Definition || !Definition->StructType) return false;
	int32 Version = 0, Schema = 0;
	TArray<uint8> Payload;
	if (!GetOrCreateBlock(PlayerId, BlockId, Version, Schema, Payload)) return false;
	// Decoded into a copy first: a damaged block must read as unreadable and leave the caller's
	// value alone, or the next write would store defaults over what the block still holds.
	const std::align_val_t Alignment{static_cast<size_t>(FMath::Max(Type->GetMinAlignment(), 8))};
	void* Scratch = ::operator new(static_cast<size_t>(Type->GetPropertiesSize()), Alignment);
	Type->InitializeStruct(Scratch);
	// Starts from the caller's value, so a field that the payload does not carry keeps what the
	// caller had.
	Type->CopyScriptStruct(Scratch, Out);
	FMemoryReader Reader(Payload);
	Type->SerializeItem(Reader, Scratch);
	// The reader raises its error flag when the payload ends too early, for example; only a decode
	// without an error reaches Out.
	const bool bDecoded = !Reader.IsError();
	if (bDecoded) Type->CopyScriptStruct(Out, Scratch);
	Type->DestroyStruct(Scratch);
	::operator delete(Scratch, Alignment);
	if (!bDecoded)
	{
		LogProfileProfileSubsystem(FString::Printf(TEXT("[%s] event=%s player=%s block=%s size=%d"), ProfileCategoryProfileSubsystem, TEXT("BlockDecodeFailed"),
			*IdTextProfileSubsystem(PlayerId), *BlockId.ToString(), Payload.Num()));
		return false;
	}
	// Set only on success, so after a failure the caller's version is unchanged too.
	if (OutVersion) *OutVersion = Version;
	return true;
}

bool UTarnProfileSubsystem::ReadBasicBlock(const FGuid& PlayerId, FName BlockId, FTarnBasicProfile* Out, int32* OutVersion)
{
	return ReadStructBlock(PlayerId, BlockId, FTarnBasicProfile::StaticStruct(), Out, OutVersion);
}

bool UTarnProfileSubsystem::ReadMatchHistoryBlock(const FGuid& PlayerId, FName BlockId, FTarnMatchHistoryProfile* Out, int32* OutVersion)
{
	return ReadStructBlock(PlayerId, BlockId, FTarnMatchHistoryProfile::StaticStruct(), Out, OutVersion);
}

bool UTarnProfileSubsystem::WriteBasicBlock(const FGuid& PlayerId, FName BlockId, const FTarnBasicProfile& Basic)
{
	// As with the match history, version 0 leaves the version to the checksum, so it changes with
	// the content.
	return ApplyBlock(PlayerId, BlockId, 0, 1, SerializeStruct(FTarnBasicProfile::StaticStruct(), &Basic));
}

// Only changes the stored flag and reason; IsBanned reads the flag back from the same block.
bool UTarnProfileSubsystem::BanPlayer(FGuid PlayerId, const FString& Reason)
{
	FTarnBasicProfile Basic;
	const FName Block(TEXT("Basic"));
	if (!ReadBasicBlock(PlayerId, Block, &Basic)) return false;
	Basic.bBanned = true;
	Basic.BanReason = Reason;
	if (!WriteBasicBlock(PlayerId, Block, Basic)) return false;
	TarnLogEvent(TEXT("Profile"), FString::Printf(TEXT("[%s] event=%s player=%s reason=%s"), TEXT("Profile"), TEXT("AdminBan"), *PlayerId.ToString(EGuidFormats::Digits), *Reason));
	return true;
}

bool UTarnProfileSubsystem::UnbanPlayer(FGuid PlayerId)
{
	FTarnBasicProfile Basic;
	const FName Block(TEXT("Basic"));
	if (!ReadBasicBlock(PlayerId, Block, &Basic)) return false;
	Basic.bBanned = false;
	// Cleared along with the flag so that the text of a lifted ban does not stay in the profile.
	Basic.BanReason.Reset();
	if (!WriteBasicBlock(PlayerId, Block, Basic)) return false;
	TarnLogEvent(TEXT("Profile"), FString::Printf(TEXT("[%s] event=%s player=%s"), TEXT("Profile"), TEXT("AdminUnban"), *PlayerId.ToString(EGuidFormats::Digits)));
	return true;
}

bool UTarnProfileSubsystem::IsBanned(FGuid PlayerId)
{
	FTarnBasicProfile Basic;
	// The read creates and saves a Basic block for a valid id that has none, so this query can
	// write to the store.
	return ReadBasicBlock(PlayerId, FName(TEXT("Basic")), &Basic) && Basic.bBanned;
}
