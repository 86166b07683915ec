#pragma once
// UVessaWidgetAnimation: the keyframed animation of a widget tree. Each binding of its movie
// scene stands for objects recorded as path references: a helper widget, the object's path
// below it, and the helper's display-name path below the root widget the binding was made for,
// so that copies of the tree find their own widgets again.
#include "CoreMinimal.h"
#include "MovieScene.h"
#include "MovieSceneSequence.h"

class UVessaWidget;

struct FVessaWidgetAnimationObjectReference
{
	USTRUCT_BODY(FVessaWidgetAnimationObjectReference, VessaGUI)

	// Resolved object, not saved.
	UPROPERTY(Object, CPF_Transient)
	TObjectPtr<UObject> Object;
	UPROPERTY(HelperWidget)
	TObjectPtr<UVessaWidget> HelperWidget;
	UPROPERTY(ObjectPathRelativeToWidget)
	FString ObjectPathRelativeToWidget;
	UPROPERTY(HelperWidgetPath)
	FString HelperWidgetPath;
};

struct FVessaWidgetAnimationObjectReferences
{
	USTRUCT_BODY(FVessaWidgetAnimationObjectReferences, VessaGUI)

	UPROPERTY(Array)
	TArray<FVessaWidgetAnimationObjectReference> Array;
};

struct FVessaWidgetAnimationObjectReferenceMap
{
	USTRUCT_BODY(FVessaWidgetAnimationObjectReferenceMap, VessaGUI)

	// Keeps the two arrays parallel; every reader and writer calls it first.
	void SyncLengths();
	int32 Find(const FGuid& BindingId) const { return BindingIds.Find(BindingId); }

	UPROPERTY(BindingIds)
	TArray<FGuid> BindingIds;
	UPROPERTY(References)
	TArray<FVessaWidgetAnimationObjectReferences> References;
};

class UVessaWidgetAnimation : public UMovieSceneSequence
{
	UCLASS_BODY(UVessaWidgetAnimation, UMovieSceneSequence, VessaGUI, TEXT("Engine"))

public:
	UVessaWidgetAnimation();

	UMovieScene* GetMovieScene() const override { return MovieScene; }
	void BindPossessableObject(const FGuid& ObjectId, UObject& PossessedObject, UObject* Context) override;
	bool CanPossessObject(UObject& Object, UObject* InPlaybackContext) const override;
	void LocateBoundObjects(const FGuid& ObjectId, const FMovieSceneBindingResolveContext& ResolveContext,
		const TSharedPtr<UE::MovieScene::FSharedPlaybackState>& SharedPlaybackState, TArray<UObject*>& OutObjects) const override;
	UObject* GetParentObject(UObject* Object) const override;
	void UnbindPossessableObjects(const FGuid& ObjectId) override;
	void UnbindObjects(const FGuid& ObjectId, const TArray<UObject*>& InObjects, UObject* Context) override;
	void UnbindInvalidObjects(const FGuid& ObjectId, UObject* Context) override;
	void PostInitProperties() override;

	UFUNCTION(GetDisplayName, FUNC_BlueprintCallable)
	FString GetDisplayName() const { return DisplayNameString; }
	void SetDisplayName(const FString& InName) { DisplayNameString = InName; }
	const FVessaWidgetAnimationObjectReferenceMap& GetObjectReferences() const { return ObjectReferences; }

	UPROPERTY(MovieScene, CPF_Instanced)
	TObjectPtr<UMovieScene> MovieScene;
	UPROPERTY(ObjectReferences)
	FVessaWidgetAnimationObjectReferenceMap ObjectReferences;
	UPROPERTY(DisplayNameString)
	FString DisplayNameString;
	UPROPERTY(bLanguageOwned)
	bool bLanguageOwned = false;

private:
	void ResolveHelperPathsOnce(UVessaWidget* Context) const;
	// The widget-tree check of run-time copies: references into another tree are dropped.
	void DropForeignReferences(const class UVessaWidgetTree* Tree) const;
	void RehomeEasingCurves();

	mutable bool bHelperPathsResolved = false;
};

namespace VessaUI
{
// Display-name paths below a root widget: "/" for the root itself, the names from the root's
// child down to the widget joined by "/", empty when the widget is not below the root.
VESSAGUI_API FString GetWidgetRelativePath(const UVessaWidget* Widget, const UVessaWidget* Root);
// A widget animation's walk: empty segments are kept and the fallback never yields the root.
VESSAGUI_API UVessaWidget* FindWidgetByAnimationPath(UVessaWidget* Root, const FString& Path);
// A UI binding's walk: an empty path is the root, empty segments are dropped, and the fallback
// may yield the root.
VESSAGUI_API UVessaWidget* FindWidgetByBindingPath(UVessaWidget* Root, const FString& Path);
// Strings compared as the engine compares names: ASCII letters without case, others exactly.
VESSAGUI_API bool NamesEqual(const FString& A, const FString& B);
}

#include "Core/VessaWidget.h"
