#include "ObjectSystem.h"
#include "HAL/ThreadScratch.h"
#include "Serialization/Archive.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "UObject/UnrealType.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/WeakObjectPtr.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

using namespace UE::CoreUObject::Private;

// Archive forms ----------------------------------------------------------------------------------

int64 FArchive::RemainingBytes()
{
	if (!IsLoading()) return -1;
	const int64 Pos = Tell();
	const int64 Size = TotalSize();
	return Pos < 0 || Size < 0 ? -1 : Size - Pos;
}

FArchive& operator<<(FArchive& Ar, bool& V)
{
	uint32 Word = V ? 1 : 0;
	Ar << Word;
	if (Ar.IsLoading())
	{
		if (Word > 1) Ar.SetError();
		V = Word == 1;
	}
	return Ar;
}

FArchive& operator<<(FArchive& Ar, FString& V)
{
	if (Ar.IsSaving())
	{
		int32 SaveNum = 0;
		if (!V.IsEmpty())
		{
			bool bNarrow = true;
			for (TCHAR C : V) bNarrow &= C < 0x80;
			SaveNum = bNarrow ? V.Len() + 1 : -(V.Len() + 1);
		}
		Ar << SaveNum;
		if (SaveNum > 0)
		{
			// Narrowed unit for unit into a zeroed buffer, whose last byte is the terminator.
			std::string Bytes(static_cast<size_t>(SaveNum), '\0');
			const TCHAR* Units = V.GetStdString().data();
			for (int32 I = 0; I < V.Len(); ++I) Bytes[static_cast<size_t>(I)] = static_cast<char>(Units[I]);
			Ar.Serialize(Bytes.data(), SaveNum);
		}
		else if (SaveNum < 0)
		{
			// The units and the terminator as little-endian 16-bit words, in one call.
			std::u16string Units(V.GetStdString());
			Units.push_back(0);
			Ar.Serialize(Units.data(), static_cast<int64>(Units.size() * sizeof(char16_t)));
		}
		return Ar;
	}
	int32 SaveNum = 0;
	Ar << SaveNum;
	if (Ar.IsError()) return Ar;
	if (SaveNum == 0)
	{
		V.Empty();
		return Ar;
	}
	const int64 Remaining = Ar.RemainingBytes();
	if (SaveNum == INT32_MIN) { Ar.SetError(); return Ar; }
	const int64 Units = SaveNum > 0 ? SaveNum : -static_cast<int64>(SaveNum);
	const int64 Bytes = SaveNum > 0 ? Units : Units * 2;
	if (Remaining >= 0 && Bytes > Remaining) { Ar.SetError(); return Ar; }
	std::u16string Text;
	Text.reserve(static_cast<size_t>(Units));
	if (SaveNum > 0)
	{
		std::string Narrow(static_cast<size_t>(Units), '\0');
		Ar.Serialize(Narrow.data(), Units);
		Text.resize(static_cast<size_t>(Units));
		for (size_t I = 0; I < Narrow.size(); ++I) Text[I] = static_cast<char16_t>(static_cast<uint8>(Narrow[I]));
	}
	else
	{
		if (Remaining >= 0)
		{
			// Known to be there: one read.
			Text.resize(static_cast<size_t>(Units));
			Ar.Serialize(Text.data(), Bytes);
		}
		else
		{
			for (int64 I = 0; I < Units && !Ar.IsError(); ++I)
			{
				uint16 Unit = 0;
				Ar << Unit;
				Text.push_back(static_cast<char16_t>(Unit));
			}
		}
	}
	if (Ar.IsError()) return Ar;
	// The stored terminator is not part of the string; a missing one means the data is damaged.
	if (Text.empty() || Text.back() != 0) { Ar.SetError(); return Ar; }
	Text.pop_back();
	V = FString(std::move(Text));
	return Ar;
}

FArchive& FArchive::operator<<(FName& Value)
{
	FString S = Value.IsNone() ? FString() : Value.ToString();
	*this << S;
	if (IsLoading() && !IsError()) Value = S.IsEmpty() ? FName() : FName(*S);
	return *this;
}

FArchive& FArchive::operator<<(UObject*& Value)
{
	FString Path = Value ? Value->GetPathName() : FString();
	*this << Path;
	if (IsLoading() && !IsError())
	{
		Value = nullptr;
		if (!Path.IsEmpty())
		{
			Value = StaticFindObject(nullptr, nullptr, *Path);
			if (!Value && Path.StartsWith(TEXT("/"))) Value = StaticLoadObject(UObject::StaticClass(), nullptr, *Path);
		}
	}
	return *this;
}

FArchive& FArchive::operator<<(FText& Value)
{
	uint8 Kind = 0;
	FString Namespace, Key, Source;
	if (IsSaving())
	{
		const TOptional<FString> K = FTextInspector::GetKey(Value);
		if (K.IsSet())
		{
			Kind = 1;
			Key = *K;
			const TOptional<FString> N = FTextInspector::GetNamespace(Value);
			Namespace = N.IsSet() ? *N : FString();
			const FString* S = FTextInspector::GetSourceString(Value);
			Source = S ? *S : Value.ToString();
		}
		else
		{
			Source = Value.ToString();
		}
	}
	*this << Kind;
	if (IsLoading() && Kind > 1) { SetError(); return *this; }
	if (Kind == 1) *this << Namespace << Key;
	*this << Source;
	if (IsLoading() && !IsError()) Value = Kind == 1 ? FText::AsLocalizable_Advanced(Namespace, Key, Source) : FText::FromString(Source);
	return *this;
}

FArchive& FArchive::operator<<(FSoftObjectPath& Value)
{
	FString Path = Value.IsNull() ? FString() : Value.ToString();
	*this << Path;
	if (IsLoading() && !IsError()) Value = FSoftObjectPath(Path);
	return *this;
}

FArchive& FArchive::operator<<(FWeakObjectPtr& Value)
{
	UObject* Object = Value.Get();
	*this << Object;
	if (IsLoading()) Value = Object;
	return *this;
}

void FMemoryWriter::Serialize(void* Data, int64 Num)
{
	if (Num <= 0) return;
	const int64 End = Offset + Num;
	if (Offset == Bytes.Num())
	{
		// Writing at the end, as nearly every writer does: one copy, without zero-filling first.
		Bytes.Append(static_cast<const uint8*>(Data), static_cast<int32>(Num));
	}
	else
	{
		if (End > Bytes.Num()) Bytes.AddZeroed(static_cast<int32>(End - Bytes.Num()));
		std::memcpy(Bytes.GetData() + Offset, Data, static_cast<size_t>(Num));
	}
	Offset = End;
}

void FMemoryReader::Serialize(void* Data, int64 Num)
{
	if (Num <= 0) return;
	if (ArIsError || Offset + Num > Size)
	{
		std::memset(Data, 0, static_cast<size_t>(Num));
		ArIsError = true;
		Offset = Size;
		return;
	}
	std::memcpy(Data, Bytes + Offset, static_cast<size_t>(Num));
	Offset += Num;
}

// Custom versions --------------------------------------------------------------------------------

const FCustomVersion* FCustomVersionContainer::GetVersion(const FGuid& Key) const
{
	for (const FCustomVersion& V : Versions)
	{
		if (V.Key == Key) return &V;
	}
	return nullptr;
}

void FCustomVersionContainer::SetVersion(const FGuid& Key, int32 Version, FName FriendlyName)
{
	for (FCustomVersion& V : Versions)
	{
		if (V.Key == Key)
		{
			V.Version = Version;
			if (!FriendlyName.IsNone()) V.FriendlyName = FriendlyName;
			return;
		}
	}
	Versions.Add(FCustomVersion{Key, Version, FriendlyName});
}

void FCustomVersionContainer::Serialize(FArchive& Ar)
{
	if (Ar.IsSaving())
	{
		TArray<FCustomVersion> Sorted = Versions;
		Sorted.Sort([](const FCustomVersion& A, const FCustomVersion& B)
		{
			if (A.Key.A != B.Key.A) return A.Key.A < B.Key.A;
			if (A.Key.B != B.Key.B) return A.Key.B < B.Key.B;
			if (A.Key.C != B.Key.C) return A.Key.C < B.Key.C;
			return A.Key.D < B.Key.D;
		});
		int32 Num = Sorted.Num();
		Ar << Num;
		for (FCustomVersion& V : Sorted) Ar << V.Key << V.Version;
		return;
	}
	int32 Num = 0;
	Ar << Num;
	if (Num < 0 || (Ar.RemainingBytes() >= 0 && static_cast<int64>(Num) * 20 > Ar.RemainingBytes())) { Ar.SetError(); return; }
	TArray<FCustomVersion> Read;
	for (int32 I = 0; I < Num && !Ar.IsError(); ++I)
	{
		FCustomVersion V;
		Ar << V.Key << V.Version;
		if (const FCustomVersion* Registered = GetRegistered().GetVersion(V.Key)) V.FriendlyName = Registered->FriendlyName;
		Read.Add(V);
	}
	if (!Ar.IsError()) Versions = std::move(Read);
}

static FCustomVersionContainer& RegisteredVersions()
{
	static FCustomVersionContainer* Container = new FCustomVersionContainer();
	return *Container;
}

const FCustomVersionContainer& FCustomVersionContainer::GetRegistered() { return RegisteredVersions(); }

FCustomVersionRegistration::FCustomVersionRegistration(FGuid InKey, int32 Version, const TCHAR* FriendlyName)
{
	FCustomVersionContainer& Registered = RegisteredVersions();
	if (const FCustomVersion* Existing = Registered.GetVersion(InKey))
	{
		if (Existing->Version != Version)
		{
			UE_LOG(LogUObject, Warning, TEXT("Custom version %s is registered twice (%d and %d); the later stands"),
				FriendlyName, Existing->Version, Version);
		}
	}
	Registered.SetVersion(InKey, Version, FName(FriendlyName));
}

void FArchive::UsingCustomVersion(const FGuid& Key)
{
	if (IsLoading()) return;
	const FCustomVersion* Registered = FCustomVersionContainer::GetRegistered().GetVersion(Key);
	if (!Registered)
	{
		UE_LOG(LogUObject, Error, TEXT("Custom version %s is used but was never registered"), *Key.ToString());
		return;
	}
	CustomVersions.SetVersion(Key, Registered->Version, Registered->FriendlyName);
}

int32 FArchive::CustomVer(const FGuid& Key) const
{
	if (const FCustomVersion* V = CustomVersions.GetVersion(Key)) return V->Version;
	if (IsSaving())
	{
		if (const FCustomVersion* Registered = FCustomVersionContainer::GetRegistered().GetVersion(Key)) return Registered->Version;
	}
	return -1;
}

void FArchive::SetCustomVersion(const FGuid& Key, int32 Version, FName FriendlyName)
{
	CustomVersions.SetVersion(Key, Version, FriendlyName);
}

// The tagged property stream ---------------------------------------------------------------------
// Each saved property: name, kind, (for structs) the struct's name, the value's size in bytes,
// then the value; "None" ends the list. Values are written field by field in declaration
// order, so equal values give equal bytes. A reader skips fields it does not know or whose kind
// changed, by their size.

namespace
{
// The tag names a struct's properties write are the same few over and over: their archive bytes
// are made once per name and thread, and a name read back is matched against the property the
// stream is expected to hold next, or looked up by its bytes, without making a string or taking
// the name table's lock. Both shortcuts apply only to the plain memory archives, whose name form
// is the base one; any other archive goes through its own operator.
struct FTaggedNameCache
{
	struct FSavedSlot
	{
		uint64 Key = ~0ull;
		std::string Bytes;
	};
	struct FLoadedSlot
	{
		bool bSet = false;
		std::string Bytes;
		FName Name;
	};
	// Direct-mapped: a slot holds the last name that hashed to it. Names read back come from
	// outside too, so their table has a fixed size whatever arrives.
	FSavedSlot Saved[256];
	FLoadedSlot Loaded[512];
};

FTaggedNameCache& TaggedNameCache()
{
	constinit thread_local TThreadScratch<FTaggedNameCache> CacheOfThread;
	return CacheOfThread.Get();
}

// The bytes FArchive::operator<<(FName&) writes for the name. The reference holds until the next
// call on this thread.
const std::string& SavedTaggedNameBytes(FTaggedNameCache& Cache, FName Name)
{
	const uint64 Key = (static_cast<uint64>(Name.GetComparisonIndex()) << 32) | static_cast<uint32>(Name.GetNumber());
	FTaggedNameCache::FSavedSlot& Slot = Cache.Saved[(Key * 0x9E3779B97F4A7C15ull) >> 56];
	if (Slot.Key != Key)
	{
		TArray<uint8> Bytes;
		FMemoryWriter Writer(Bytes);
		Writer.FArchive::operator<<(Name);
		Slot.Bytes.assign(reinterpret_cast<const char*>(Bytes.GetData()), static_cast<size_t>(Bytes.Num()));
		Slot.Key = Key;
	}
	return Slot.Bytes;
}

void SaveTaggedName(FArchive& Ar, FTaggedNameCache* Cache, FName Name)
{
	if (!Cache)
	{
		Ar << Name;
		return;
	}
	const std::string& Bytes = SavedTaggedNameBytes(*Cache, Name);
	Ar.Serialize(const_cast<char*>(Bytes.data()), static_cast<int64>(Bytes.size()));
}

FName LoadedTaggedName(FTaggedNameCache& Cache, std::string_view Bytes)
{
	uint32 Hash = 2166136261u;
	for (const char C : Bytes) Hash = (Hash ^ static_cast<uint8>(C)) * 16777619u;
	FTaggedNameCache::FLoadedSlot& Slot = Cache.Loaded[Hash & 511u];
	if (Slot.bSet && Slot.Bytes == Bytes) return Slot.Name;
	FString Text;
	Text.Reserve(static_cast<int32>(Bytes.size()));
	for (const char C : Bytes) Text.AppendChar(static_cast<TCHAR>(static_cast<uint8>(C)));
	// A name with a NUL inside reads as the general form reads it: up to the first NUL.
	Slot.Name = FName(*Text);
	Slot.Bytes.assign(Bytes.data(), Bytes.size());
	Slot.bSet = true;
	return Slot.Name;
}

// Expected is the name the stream most likely holds here (None for no guess).
void LoadTaggedName(FArchive& Ar, FTaggedNameCache* Cache, FName Expected, FName& Name)
{
	// Short one-byte-a-character names, as property, type and struct names are: the length, the
	// characters and the terminator read in two calls.
	constexpr int32 MaxShortName = 128;
	if (Cache && !Ar.IsError())
	{
		const int64 Start = Ar.Tell();
		int32 SaveNum = 0;
		Ar << SaveNum;
		const int64 Remaining = Ar.RemainingBytes();
		if (!Ar.IsError() && SaveNum > 1 && SaveNum <= MaxShortName && Remaining >= SaveNum)
		{
			char Units[4 + MaxShortName];
			std::memcpy(Units, &SaveNum, 4);
			Ar.Serialize(Units + 4, SaveNum);
			if (!Ar.IsError() && Units[4 + SaveNum - 1] == 0)
			{
				if (!Expected.IsNone())
				{
					const std::string& Want = SavedTaggedNameBytes(*Cache, Expected);
					if (Want.size() == static_cast<size_t>(4 + SaveNum) && std::memcmp(Want.data(), Units, Want.size()) == 0)
					{
						Name = Expected;
						return;
					}
				}
				Name = LoadedTaggedName(*Cache, std::string_view(Units + 4, static_cast<size_t>(SaveNum - 1)));
				return;
			}
		}
		// Anything else (wide, empty, long, short of data) reads as it always has.
		Ar.ClearError();
		Ar.Seek(Start);
	}
	Ar << Name;
}

// Each saved value is written into a buffer of its own first (its size comes before it); the
// buffers are kept per nesting level and thread, so saving a struct does not allocate one per field.
struct FTaggedValueBuffers
{
	std::vector<std::unique_ptr<TArray<uint8>>> Saving;
	std::vector<std::unique_ptr<std::vector<uint8>>> Loading;
	int32 SaveDepth = 0;
	int32 LoadDepth = 0;
	// A level whose buffer grew past this gives the memory back when it is done.
	static constexpr int32 KeepBytes = 1 << 20;
};

FTaggedValueBuffers& TaggedValueBuffers()
{
	constinit thread_local TThreadScratch<FTaggedValueBuffers> BuffersOfThread;
	return BuffersOfThread.Get();
}

template <typename BufferType>
BufferType& TaggedBufferAt(std::vector<std::unique_ptr<BufferType>>& Levels, int32 Depth)
{
	while (static_cast<int32>(Levels.size()) <= Depth) Levels.push_back(std::make_unique<BufferType>());
	return *Levels[static_cast<size_t>(Depth)];
}

struct FTaggedDepthScope
{
	explicit FTaggedDepthScope(int32& InDepth) : Depth(InDepth) { ++Depth; }
	~FTaggedDepthScope() { --Depth; }
	FTaggedDepthScope(const FTaggedDepthScope&) = delete;
	FTaggedDepthScope& operator=(const FTaggedDepthScope&) = delete;
	int32& Depth;
};
}

namespace UE::CoreUObject::Private
{
void SerializeTaggedProperties(FArchive& Ar, const UStruct* Struct, void* Data, const void* Defaults)
{
	(void)Defaults;
	static const FName NoneName(TEXT("None"));
	static const FName StructPropertyName(TEXT("StructProperty"));
	FTaggedValueBuffers& Buffers = TaggedValueBuffers();
	if (Ar.IsSaving())
	{
		FTaggedNameCache* Names = typeid(Ar) == typeid(FMemoryWriter) ? &TaggedNameCache() : nullptr;
		TArray<uint8>& ValueBytes = TaggedBufferAt(Buffers.Saving, Buffers.SaveDepth);
		const FTaggedDepthScope Level(Buffers.SaveDepth);
		for (FProperty* P : Struct->GetPropertyLink())
		{
			if (!P->ShouldSerializeValue(Ar)) continue;
			ValueBytes.Reset();
			FMemoryWriter ValueWriter(ValueBytes, Ar.IsPersistent());
			ValueWriter.SetPortFlags(Ar.GetPortFlags());
			P->SerializeItem(ValueWriter, P->ContainerPtrToValuePtr(Data));
			int32 Size = ValueBytes.Num();
			const FName Type = P->GetID();
			SaveTaggedName(Ar, Names, P->GetFName());
			SaveTaggedName(Ar, Names, Type);
			if (const FStructProperty* SP = Type == StructPropertyName ? dynamic_cast<const FStructProperty*>(P) : nullptr)
			{
				SaveTaggedName(Ar, Names, SP->Struct->GetFName());
			}
			Ar << Size;
			Ar.Serialize(ValueBytes.GetData(), Size);
		}
		if (ValueBytes.Max() > FTaggedValueBuffers::KeepBytes) ValueBytes.Empty();
		SaveTaggedName(Ar, Names, NoneName);
		return;
	}
	std::vector<uint8>& ValueBytes = TaggedBufferAt(Buffers.Loading, Buffers.LoadDepth);
	const FTaggedDepthScope Level(Buffers.LoadDepth);
	struct FGiveBack
	{
		std::vector<uint8>& Bytes;
		~FGiveBack()
		{
			if (Bytes.capacity() > static_cast<size_t>(FTaggedValueBuffers::KeepBytes)) std::vector<uint8>().swap(Bytes);
		}
	} GiveBack{ValueBytes};
	// Fields come back in the order they were saved in, which is the struct's order: the next
	// property is the likely next name, so most tags are matched without a look-up.
	FTaggedNameCache* Names = typeid(Ar) == typeid(FMemoryReader) ? &TaggedNameCache() : nullptr;
	const TArray<FProperty*>& Link = Struct->GetPropertyLink();
	int32 Next = 0;
	for (;;)
	{
		FProperty* Guess = Next < Link.Num() ? Link[Next] : nullptr;
		FName Name;
		LoadTaggedName(Ar, Names, Guess ? Guess->GetFName() : NoneName, Name);
		if (Ar.IsError() || Name.IsNone() || Name == NoneName) return;
		FProperty* P = Guess && Name == Guess->GetFName() ? Guess : Struct->FindPropertyByName(Name);
		if (P) Next = P == Guess ? Next + 1 : Link.Find(P) + 1;
		FName Type;
		LoadTaggedName(Ar, Names, P ? P->GetID() : FName(), Type);
		FName StructName;
		if (Type == StructPropertyName)
		{
			const FStructProperty* Expected = P ? dynamic_cast<const FStructProperty*>(P) : nullptr;
			LoadTaggedName(Ar, Names, Expected ? Expected->Struct->GetFName() : FName(), StructName);
		}
		int32 Size = 0;
		Ar << Size;
		const int64 Remaining = Ar.RemainingBytes();
		if (Ar.IsError() || Size < 0 || (Remaining >= 0 && Size > Remaining))
		{
			Ar.SetError();
			return;
		}
		if (ValueBytes.size() < static_cast<size_t>(Size)) ValueBytes.resize(static_cast<size_t>(Size));
		Ar.Serialize(ValueBytes.data(), Size);
		if (Ar.IsError()) return;
		bool bMatches = P && P->GetID() == Type;
		if (bMatches && !StructName.IsNone())
		{
			const FStructProperty* SP = dynamic_cast<const FStructProperty*>(P);
			bMatches = SP && SP->Struct->GetFName() == StructName;
		}
		if (!bMatches)
		{
			if (P) UE_LOG(LogUObject, Warning, TEXT("%s.%s was saved as %s; its saved value is skipped"), *Struct->GetName(), *Name.ToString(), *Type.ToString());
			continue;
		}
		if (!P->ShouldSerializeValue(Ar)) continue;
		// Read into scratch so a damaged value leaves the field as it was; a small one on the stack.
		alignas(16) uint8 SmallScratch[64];
		const bool bSmall = P->GetSize() <= static_cast<int32>(sizeof(SmallScratch)) && P->GetMinAlignment() <= 16;
		void* Scratch = bSmall ? static_cast<void*>(SmallScratch)
							   : ::operator new(static_cast<SIZE_T>(std::max(P->GetSize(), 1)), std::align_val_t(std::max(P->GetMinAlignment(), 8)));
		P->InitializeValue(Scratch);
		P->CopyCompleteValue(Scratch, P->ContainerPtrToValuePtr(Data));
		FMemoryReader ValueReader(ValueBytes.data(), Size, Ar.IsPersistent());
		ValueReader.SetPortFlags(Ar.GetPortFlags());
		ValueReader.SetCustomVersions(Ar.GetCustomVersions());
		P->SerializeItem(ValueReader, Scratch);
		if (!ValueReader.IsError() && ValueReader.Tell() == Size)
		{
			P->CopyCompleteValue(P->ContainerPtrToValuePtr(Data), Scratch);
		}
		else
		{
			UE_LOG(LogUObject, Warning, TEXT("%s.%s has a damaged saved value; the field keeps its value"), *Struct->GetName(), *Name.ToString());
		}
		P->DestroyValue(Scratch);
		if (!bSmall) ::operator delete(Scratch, std::align_val_t(std::max(P->GetMinAlignment(), 8)));
	}
}
}

void UScriptStruct::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	if (CppStructOps.Serialize)
	{
		CppStructOps.Serialize(Ar, Value);
		return;
	}
	SerializeTaggedProperties(Ar, this, Value, Defaults);
}

void FStructProperty::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	Struct->SerializeItem(Ar, Value, Defaults);
}

void UObject::Serialize(FArchive& Ar)
{
	SerializeTaggedProperties(Ar, GetClass(), this, nullptr);
}
