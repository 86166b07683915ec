#pragma once
// The entity system's vocabulary: component types and tags, entities, instance handles, the
// records sections import from, and the built-in components.
#include "CoreMinimal.h"
#include "Evaluation/MovieScenePlayback.h"
#include "EntitySystem/MovieScenePlaybackCapabilities.h"
#include "MovieSceneSequenceID.h"
#include "Templates/Function.h"

#include <any>

class UMovieSceneSection;
class UMovieSceneTrack;
class UMovieSceneSequence;
class UMovieSceneEntitySystemLinker;
struct FMovieSceneObjectPathChannel;

namespace UE::MovieScene
{
struct FComponentTypeID
{
	uint16 Value = 0xFFFF;
	bool IsValid() const { return Value != 0xFFFF; }
	friend bool operator==(FComponentTypeID A, FComponentTypeID B) { return A.Value == B.Value; }
	friend uint32 GetTypeHash(FComponentTypeID A) { return A.Value; }
};

template <typename T>
struct TComponentTypeID : FComponentTypeID
{
};

enum class EComponentTypeFlags : uint8
{
	None = 0,
	// Child entities (one per bound object) start with the parent's value.
	CopyToChildren = 1,
};

struct FMovieSceneEntityID
{
	uint32 Value = 0;
	bool IsValid() const { return Value != 0; }
	friend bool operator==(FMovieSceneEntityID A, FMovieSceneEntityID B) { return A.Value == B.Value; }
	friend uint32 GetTypeHash(FMovieSceneEntityID A) { return A.Value; }
};

struct FInstanceHandle
{
	uint16 InstanceID = 0xFFFF;
	uint16 InstanceSerial = 0;
	bool IsValid() const { return InstanceID != 0xFFFF; }
	friend bool operator==(FInstanceHandle A, FInstanceHandle B) { return A.InstanceID == B.InstanceID && A.InstanceSerial == B.InstanceSerial; }
	friend uint32 GetTypeHash(FInstanceHandle A) { return (uint32(A.InstanceID) << 16) | A.InstanceSerial; }
};

// One entity: a set of components (tags are components without a value).
struct MOVIESCENE_API FEntity
{
	FMovieSceneEntityID ID;
	FMovieSceneEntityID Parent;
	TMap<uint16, std::any> Components;

	bool Has(FComponentTypeID Type) const { return Components.Contains(Type.Value); }
	void AddTag(FComponentTypeID Type) { Components.Add(Type.Value, std::any()); }
	void Remove(FComponentTypeID Type) { Components.Remove(Type.Value); }
	template <typename T>
	void Add(TComponentTypeID<T> Type, const T& Value) { Components.Add(Type.Value, std::any(Value)); }
	template <typename T>
	T* Get(TComponentTypeID<T> Type)
	{
		std::any* Found = Components.Find(Type.Value);
		return Found ? std::any_cast<T>(Found) : nullptr;
	}
	template <typename T>
	const T* Get(TComponentTypeID<T> Type) const { return const_cast<FEntity*>(this)->Get(Type); }
};

// Runs when a child entity is made for a parent that has its component.
struct FChildEntityInitializer
{
	virtual ~FChildEntityInitializer() = default;
	virtual FComponentTypeID GetParentComponent() const = 0;
	virtual void Run(const FEntity& Parent, FEntity& Child, UObject* BoundObject) = 0;
};

class MOVIESCENE_API FComponentRegistry
{
public:
	static FComponentRegistry& Get();

	template <typename T>
	TComponentTypeID<T> NewComponentType(const TCHAR* Name, EComponentTypeFlags Flags = EComponentTypeFlags::None)
	{
		TComponentTypeID<T> Result;
		Result.Value = Allocate(Name, Flags);
		return Result;
	}
	FComponentTypeID NewTag(const TCHAR* Name) { FComponentTypeID Result; Result.Value = Allocate(Name, EComponentTypeFlags::None); return Result; }
	bool CopiesToChildren(FComponentTypeID Type) const;
	FString GetName(FComponentTypeID Type) const;
	void RegisterChildInitializer(TSharedPtr<FChildEntityInitializer> Initializer) { ChildInitializers.Add(Initializer); }
	const TArray<TSharedPtr<FChildEntityInitializer>>& GetChildInitializers() const { return ChildInitializers; }

private:
	uint16 Allocate(const TCHAR* Name, EComponentTypeFlags Flags);
	struct FInfo
	{
		FString Name;
		EComponentTypeFlags Flags;
	};
	TArray<FInfo> Infos;
	TArray<TSharedPtr<FChildEntityInitializer>> ChildInitializers;
};

struct MOVIESCENE_API FBuiltInComponentTypes
{
	static FBuiltInComponentTypes* Get();

	TComponentTypeID<FGuid> GenericObjectBinding;
	TComponentTypeID<FInstanceHandle> InstanceHandle;
	TComponentTypeID<UObject*> BoundObject;
	TComponentTypeID<UObject*> ObjectResult;
	// The channel whose object, at the instance's time, is the entity's object result.
	TComponentTypeID<const FMovieSceneObjectPathChannel*> ObjectPathChannel;
	TComponentTypeID<UObject*> BoundMaterial;
	TComponentTypeID<UMovieSceneSection*> Section;
	TComponentTypeID<UMovieSceneTrack*> Track;
	// The aspect of the bound object whose state before animation the entity saved.
	TComponentTypeID<FName> PreAnimatedKey;

	struct FTags
	{
		FComponentTypeID NeedsLink;
		FComponentTypeID NeedsUnlink;
		FComponentTypeID AbsoluteBlend;
		FComponentTypeID BoundMaterialChanged;
	} Tags;

private:
	FBuiltInComponentTypes();
};

// What a section imports from: the instance and binding it plays in.
struct FMovieSceneEntityImportParams
{
	FInstanceHandle InstanceHandle;
	FMovieSceneSequenceID SequenceID;
	FGuid ObjectBindingID;
	UMovieSceneTrack* Track = nullptr;
	FGuid GetObjectBindingID() const { return ObjectBindingID; }
};

// The builders that make an imported entity: each adds components when the entity is made.
struct FImportedEntity
{
	using FBuilder = TFunction<void(FEntity&)>;
	void AddBuilder(FBuilder Builder) { Builders.Add(std::move(Builder)); }
	bool IsEmpty() const { return Builders.Num() == 0; }
	TArray<FBuilder> Builders;
};

// One playing sequence of a hierarchy.
struct FSequenceInstance
{
	FInstanceHandle Handle;
	FInstanceHandle RootHandle;
	FMovieSceneSequenceID SequenceID;
	TWeakObjectPtr<UMovieSceneSequence> Sequence;
	TSharedPtr<FSharedPlaybackState> SharedPlaybackState;
	FMovieSceneContext Context;
	bool bHasContext = false;
	// Restore the animated state when the instance finishes (the player's choice), else the
	// sections' own completion modes decide.
	TOptional<bool> RestoreStateOverride;
	// On the root: the player's weights by sequence, which scale what each sequence's sections contribute.
	TMap<FMovieSceneSequenceID, double> SequenceWeights;
	// On the root: the player's sequences blend by weight with those of every other player that
	// does so on a property they both animate, instead of owning the property alone.
	bool bDynamicWeighting = false;

	bool IsRootSequence() const { return Handle == RootHandle; }
	const TSharedRef<FSharedPlaybackState> GetSharedPlaybackState() const { return SharedPlaybackState.ToSharedRef(); }
	FMovieSceneSequenceID GetSequenceID() const { return SequenceID; }
};

enum class ESystemPhase : uint8
{
	Spawn = 1,
	Instantiation = 2,
	Evaluation = 4,
	Finalization = 8,
};
}

// The entity-provider side of a section: a section that makes its own entities.
class IMovieSceneEntityProvider
{
public:
	virtual ~IMovieSceneEntityProvider() = default;
	virtual void ImportEntityImpl(UMovieSceneEntitySystemLinker* EntityLinker, const UE::MovieScene::FMovieSceneEntityImportParams& Params,
		UE::MovieScene::FImportedEntity* OutImportedEntity) = 0;
};
