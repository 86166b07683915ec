#pragma once
// The native half of the showcase screen: a small music-player model (playlist, now-playing line,
// volume and mute), a drop target's counter and a modal confirmation. A widget blueprint derives
// from it, lays out the controls and binds their events to the handlers.
#include "CoreMinimal.h"
#include "UserWidget/VessaUserWidget.h"

class UVessaDragDropOperation;
class UVessaUIShowcaseTrack;

class UVessaUIShowcasePanel : public UVessaTextUserWidget
{
	UCLASS_BODY(UVessaUIShowcasePanel, UVessaTextUserWidget, VessaGUISamples, CLASS_Abstract)

public:
	static constexpr int32 DemoTrackCount = 8;

	UVessaUIShowcasePanel();

	// Rebuilds the playlist with the first InTrackCount demo entries (0..8) and the history with
	// three fixed entries.
	UFUNCTION(PopulateDemoData, FUNC_BlueprintCallable, "InTrackCount")
	void PopulateDemoData(int32 InTrackCount);
	UFUNCTION(GetNowPlaying, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FText GetNowPlaying() const;
	UFUNCTION(GetTrackCount, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetTrackCount() const { return Tracks.Num(); }
	UFUNCTION(GetVolume, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetVolume() const { return MasterVolume; }
	UFUNCTION(IsMuted, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool IsMuted() const { return bMuted; }
	UFUNCTION(GetFade, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetFade() const { return bMuted ? 0.0f : 1.0f; }
	UFUNCTION(GetHistory, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TArray<UObject*> GetHistory() const;
	UFUNCTION(HandleChipDropped, FUNC_BlueprintCallable, "InOperation")
	void HandleChipDropped(UVessaDragDropOperation* InOperation);
	UFUNCTION(HandleConfirm, FUNC_BlueprintCallable)
	void HandleConfirm() { ++ConfirmCount; }
	// Opens ModalDialogClass for user 0 and keeps the result it closes with.
	UFUNCTION(HandleOpenModal, FUNC_BlueprintCallable)
	void HandleOpenModal();

	void NativeOnInitialized() override;

	UPROPERTY(bMuted, CPF_Edit | CPF_BlueprintVisible)
	bool bMuted = false;
	UPROPERTY(MasterVolume, CPF_Edit | CPF_BlueprintVisible)
	float MasterVolume = 0.6f;
	UPROPERTY(Tracks, CPF_Edit | CPF_BlueprintVisible)
	TArray<TObjectPtr<UObject>> Tracks;
	UPROPERTY(DropCount, CPF_BlueprintVisible)
	int32 DropCount = 0;
	UPROPERTY(ModalDialogClass, CPF_Edit | CPF_BlueprintVisible)
	TSubclassOf<UVessaUserWidget> ModalDialogClass;
	UPROPERTY(LastModalResult, CPF_BlueprintVisible)
	FName LastModalResult;
	UPROPERTY(ConfirmCount, CPF_BlueprintVisible)
	int32 ConfirmCount = 0;
	UPROPERTY(History, CPF_Edit | CPF_BlueprintVisible)
	TArray<TObjectPtr<UObject>> History;

protected:
	// The demo data, unless the blueprint filled the lists already.
	void PopulateDemoDataWhenEmpty();
};
