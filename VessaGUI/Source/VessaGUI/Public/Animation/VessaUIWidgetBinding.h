#pragma once
// The custom binding of UI sequences: finds its widget below the root widget of a presenter
// (or of the resolution context) by a display-name path, optionally a sub-object below it.
#include "CoreMinimal.h"
#include "MovieSceneCustomBinding.h"
#include "GameFramework/Actor.h"
#include "UObject/SoftObjectPtr.h"

class UVessaWidget;

class UVessaUIWidgetBinding : public UMovieSceneCustomBinding
{
	UCLASS_BODY(UVessaUIWidgetBinding, UMovieSceneCustomBinding, VessaGUI)

public:
	FMovieSceneBindingResolveResult ResolveBinding(const FMovieSceneBindingResolveParams& ResolveParams, int32 BindingIndex,
		const TSharedRef<UE::MovieScene::FSharedPlaybackState>& SharedPlaybackState) const override;
	int32 GetCustomBindingPriority() const override { return 100; }
	bool SupportsBindingCreationFromObject(const UObject* SourceObject) const override;
	UMovieSceneCustomBinding* CreateNewCustomBinding(UObject* SourceObject, UMovieScene& OwnerMovieScene) override;
	FString GetDesiredBindingName() const override;
	const UClass* GetBoundObjectClass() const override;

	// Fills the fields from a widget, presenter component or actor; anything else changes nothing.
	void InitializeFrom(UObject* SourceObject);

	UPROPERTY(WidgetPath)
	FString WidgetPath;
	UPROPERTY(PresenterActor)
	TSoftObjectPtr<AActor> PresenterActor;
	UPROPERTY(SubObjectPathRelativeToWidget)
	FString SubObjectPathRelativeToWidget;
};
