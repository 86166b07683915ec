#include "ObjectSystem.h"
#include "Serialization/Archive.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "UObject/UnrealType.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/WeakObjectPtr.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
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
// are made once per name and thread, and a name read back is looked up by its bytes without
// making a string or taking the name table's lock. Both shortcuts apply only to the plain memory
// archives, whose name form is the base one; any other archive goes through its own operator.
struct FTaggedNameCache
{
	struct FBytesHash
	{
		using is_transparent = void;
		size_t operator()(std::string_view Bytes) const { return std::hash<std::string_view>()(Bytes); }
	};
	std::unordered_map<uint64, std::string> Saved;
	std::unordered_map<std::string, FName, FBytesHash, std::equal_to<>> Loaded;
	// Names read back come from outside too; the cache of them stays small.
	static constexpr size_t MaxLoaded = 4096;
};

FTaggedNameCache& TaggedNameCache()
{
	thread_local FTaggedNameCache Cache;
	return Cache;
}

void SaveTaggedName(FArchive& Ar, FName Name)
{
	if (typeid(Ar) != typeid(FMemoryWriter))
	{
		Ar << Name;
		return;
	}
	const uint64 Key = (static_cast<uint64>(Name.GetComparisonIndex()) << 32) | static_cast<uint32>(Name.GetNumber());
	std::unordered_map<uint64, std::string>& Saved = TaggedNameCache().Saved;
	auto Found = Saved.find(Key);
	if (Found == Saved.end())
	{
		TArray<uint8> Bytes;
		FMemoryWriter Writer(Bytes);
		Writer.FArchive::operator<<(Name);
		Found = Saved.emplace(Key, std::string(reinterpret_cast<const char*>(Bytes.GetData()), static_cast<size_t>(Bytes.Num()))).first;
	}
	Ar.Serialize(Found->second.data(), static_cast<int64>(Found->second.size()));
}

void LoadTaggedName(FArchive& Ar, FName& Name)
{
	// Short one-byte-a-character names, as property, type and struct names are: the length, the
	// characters and the terminator read in two calls and looked up by their bytes.
	constexpr int32 MaxShortName = 128;
	if (typeid(Ar) == typeid(FMemoryReader) && !Ar.IsError())
	{
		const int64 Start = Ar.Tell();
		int32 SaveNum = 0;
		Ar << SaveNum;
		const int64 Remaining = Ar.RemainingBytes();
		if (!Ar.IsError() && SaveNum > 1 && SaveNum <= MaxShortName && Remaining >= SaveNum)
		{
			char Units[MaxShortName];
			Ar.Serialize(Units, SaveNum);
			if (!Ar.IsError() && Units[SaveNum - 1] == 0)
			{
				FTaggedNameCache& Cache = TaggedNameCache();
				const std::string_view Bytes(Units, static_cast<size_t>(SaveNum - 1));
				const auto Found = Cache.Loaded.find(Bytes);
				if (Found != Cache.Loaded.end())
				{
					Name = Found->second;
					return;
				}
				FString Text;
				Text.Reserve(SaveNum - 1);
				for (int32 I = 0; I + 1 < SaveNum; ++I) Text.AppendChar(static_cast<TCHAR>(static_cast<uint8>(Units[I])));
				// A name with a NUL inside reads as the generic form reads it: up to the first NUL.
				Name = FName(*Text);
				if (Cache.Loaded.size() >= FTaggedNameCache::MaxLoaded) Cache.Loaded.clear();
				Cache.Loaded.emplace(std::string(Bytes), Name);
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
	thread_local FTaggedValueBuffers Buffers;
	return Buffers;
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
			SaveTaggedName(Ar, P->GetFName());
			SaveTaggedName(Ar, P->GetID());
			if (const FStructProperty* SP = dynamic_cast<const FStructProperty*>(P))
			{
				SaveTaggedName(Ar, SP->Struct->GetFName());
			}
			Ar << Size;
			Ar.Serialize(ValueBytes.GetData(), Size);
		}
		if (ValueBytes.Max() > FTaggedValueBuffers::KeepBytes) ValueBytes.Empty();
		FName End = NoneName;
		SaveTaggedName(Ar, End);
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
	for (;;)
	{
		FName Name;
		LoadTaggedName(Ar, Name);
		if (Ar.IsError() || Name.IsNone() || Name == NoneName) return;
		FName Type;
		LoadTaggedName(Ar, Type);
		FProperty* P = Struct->FindPropertyByName(Name);
		FName StructName;
		if (Type == StructPropertyName) LoadTaggedName(Ar, StructName);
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
		// Read into scratch so a damaged value leaves the field as it was.
		void* Scratch = ::operator new(static_cast<SIZE_T>(std::max(P->GetSize(), 1)), std::align_val_t(std::max(P->GetMinAlignment(), 8)));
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
		::operator delete(Scratch, std::align_val_t(std::max(P->GetMinAlignment(), 8)));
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
