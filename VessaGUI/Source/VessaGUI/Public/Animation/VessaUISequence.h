#pragma once
// UVessaUISequence: a stand-alone UI sequence. Its bindings are engine binding references whose
// custom binding (UVessaUIWidgetBinding) finds the widget from a presenter actor and a
// display-name path whenever it is resolved. Nested in another sequence, its root binding
// stands for whatever the parent's binding stands for.
#include "CoreMinimal.h"
#include "MovieScene.h"
#include "MovieSceneSequence.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/WeakObjectPtr.h"

class UVessaUserWidget;
class UVessaWidget;

class UVessaUISequence : public UMovieSceneSequence
{
	UCLASS_BODY(UVessaUISequence, UMovieSceneSequence, VessaGUI, TEXT("Engine"))

public:
	UVessaUISequence();

	UMovieScene* GetMovieScene() const override { return MovieScene; }
	void BindPossessableObject(const FGuid& ObjectId, UObject& PossessedObject, UObject* Context) override;
	bool CanPossessObject(UObject& Object, UObject* InPlaybackContext) const override;
	UObject* GetParentObject(UObject* Object) const override;
	void UnbindPossessableObjects(const FGuid& ObjectId) override;
	void UnbindObjects(const FGuid& ObjectId, const TArray<UObject*>& InObjects, UObject* Context) override;
	void UnbindInvalidObjects(const FGuid& ObjectId, UObject* Context) override;
	const FMovieSceneBindingReferences* GetBindingReferences() const override { return &BindingReferences; }
	FMovieSceneBindingReferences* GetBindingReferences() override { return &BindingReferences; }

	// The last resort of a binding that finds no root widget from its resolution context.
	void SetFallbackRootWidget(UVessaWidget* Widget);
	UVessaWidget* GetFallbackRootWidget() const;

	// The user widget class an editor previews the sequence on; nothing at run time reads it.
	// Described in the source file: the user widget's header reaches this one, so here the
	// class is only declared ahead.
	UPROPERTY_OUT_OF_LINE(PreviewWidgetClass)
	TSoftClassPtr<UVessaUserWidget> PreviewWidgetClass;
	UPROPERTY(MovieScene, CPF_Instanced)
	TObjectPtr<UMovieScene> MovieScene;
	UPROPERTY(BindingReferences)
	FMovieSceneBindingReferences BindingReferences;
	UPROPERTY(RootBindingGuid)
	FGuid RootBindingGuid;

private:
	TWeakObjectPtr<UObject> FallbackRootWidget;
};
