/*
 * Runs a particle system without a place in the 3D scene and turns its particles into canvas
 * triangles while the element paints. A paint starts with StepSimulation and ends with
 * UpdateBursts; between them the particles are read into Sections and built into geometry. Which
 * renderers get a section follows from the two entry lists, one for the main system and one for
 * the flight system. Setters that alter this mapping can mark the sections dirty, and the rebuild
 * comes later. Burst records, their components and the section bounds are kept from one paint to
 * the next.
 */
#pragma once
// UVessaNiagaraSystem: shows a particle system inside a UI canvas. It owns simulation
// components that run the system without drawing it in the 3D scene, reads their particles
// every frame and draws sprites and ribbons as UI geometry, one mesh section per drawn
// renderer. Short bursts at a point of the element and fly-to bursts towards another widget
// get simulation components of their own.
#include "Visuals/VessaVisualDirectMesh.h"
#include "VessaNiagaraTypes.h"

class UNiagaraComponent;
class UNiagaraSystem;
class UTexture2D;
class UVessaWidget;

// Carries just the number, not the component or the target, so a listener with several bursts
// running has to remember the ids to tell them apart.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaNiagaraBurstFinished, int32, BurstId);

class VESSAGUINIAGARA_API UVessaNiagaraSystem : public UVessaVisualDirectMesh
{
	UCLASS_BODY(UVessaNiagaraSystem, UVessaVisualDirectMesh, VessaGUINiagara)

public:
	// An object path in the form package.object: when the asset is renamed, both halves after the
	// folder have to change together, or loading finds nothing.
	static constexpr const TCHAR* FlyToPresetPath = TEXT("/VessaGUI/Niagara/NS_VessaUI_FlyTo.NS_VessaUI_FlyTo");

	UVessaNiagaraSystem();
	~UVessaNiagaraSystem() override;

	// Scripts can bind to this, but without the callable flag they cannot broadcast it.
	UPROPERTY(OnBurstFinished, CPF_BlueprintAssignable)
	FVessaNiagaraBurstFinished OnBurstFinished;

	UFUNCTION(Activate, FUNC_BlueprintCallable, "bReset")
	void Activate(bool bReset);
	UFUNCTION(Deactivate, FUNC_BlueprintCallable)
	void Deactivate();
	UFUNCTION(ResetSystem, FUNC_BlueprintCallable)
	void ResetSystem();
	UFUNCTION(IsActive, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool IsActive() const;
	// Answers from the stored flag, not from the state of the simulation component, so it also
	// works before a component exists.
	UFUNCTION(IsPaused, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool IsPaused() const { return bPaused; }
	UFUNCTION(SetPaused, FUNC_BlueprintCallable, "bInPaused")
	void SetPaused(bool bInPaused);
	UFUNCTION(GetTimeDilation, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetTimeDilation() const { return TimeDilation; }
	// A negative value is stored as 0, which stops time: after setting -3 the getter returns 0.
	UFUNCTION(SetTimeDilation, FUNC_BlueprintCallable, "InTimeDilation")
	void SetTimeDilation(float InTimeDilation);
	UFUNCTION(Advance, FUNC_BlueprintCallable, "InSeconds", "InStep")
	void Advance(float InSeconds, float InStep);
	UFUNCTION(BurstAt, FUNC_BlueprintCallable, "InLocalPosition")
	int32 BurstAt(FVector2D InLocalPosition);
	// The burst record holds its target weakly, so the widget may be destroyed while particles are
	// still flying towards it; code that follows the target has to check it each time.
	UFUNCTION(BurstTo, FUNC_BlueprintCallable, "InTarget", "InLocalPosition")
	int32 BurstTo(UVessaWidget* InTarget, FVector2D InLocalPosition);
	UFUNCTION(GetSystem, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UNiagaraSystem* GetSystem() const { return System; }
	UFUNCTION(SetSystem, FUNC_BlueprintCallable, "InSystem")
	void SetSystem(UNiagaraSystem* InSystem);
	// The main simulation. Components made for bursts are held apart in BurstComponents and are
	// not reached from here.
	UFUNCTION(GetNiagaraComponent, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UNiagaraComponent* GetNiagaraComponent() const { return Component; }
	// Stores the choice and marks nothing dirty: the plane alters where particles land on the
	// canvas, not which renderers have a section.
	UFUNCTION(SetPlane, FUNC_BlueprintCallable, "InPlane")
	void SetPlane(EVessaNiagaraPlane InPlane) { Plane = InPlane; }
	UFUNCTION(SetPixelsPerUnit, FUNC_BlueprintCallable, "InPixelsPerUnit")
	void SetPixelsPerUnit(float InPixelsPerUnit);
	UFUNCTION(SetDefaultShading, FUNC_BlueprintCallable, "InShading")
	void SetDefaultShading(EVessaNiagaraShading InShading);
	UFUNCTION(SetBlendModeOverride, FUNC_BlueprintCallable, "bInOverride", "InBlendMode")
	void SetBlendModeOverride(bool bInOverride, EVessaUIBlendMode InBlendMode);
	UFUNCTION(SetMaterialMap, FUNC_BlueprintCallable, "InMap")
	void SetMaterialMap(const TMap<TObjectPtr<UMaterialInterface>, TObjectPtr<UMaterialInterface>>& InMap);
	UFUNCTION(SetRendererOverrides, FUNC_BlueprintCallable, "InOverrides")
	void SetRendererOverrides(const TArray<FVessaNiagaraRendererOverride>& InOverrides);
	UFUNCTION(SetPointerPositionOverride, FUNC_BlueprintCallable, "InLocalPosition", "bInInside")
	void SetPointerPositionOverride(FVector2D InLocalPosition, bool bInInside);
	// Drops the flag alone. The overriding position and its inside flag keep their old values,
	// which mean nothing until the next SetPointerPositionOverride writes them again.
	UFUNCTION(ClearPointerPositionOverride, FUNC_BlueprintCallable)
	void ClearPointerPositionOverride() { bPointerOverride = false; }
	UFUNCTION(SetVariableBool, FUNC_BlueprintCallable, "InName", "bInValue")
	void SetVariableBool(FName InName, bool bInValue);
	UFUNCTION(SetVariableFloat, FUNC_BlueprintCallable, "InName", "InValue")
	void SetVariableFloat(FName InName, float InValue);
	UFUNCTION(SetVariableInt, FUNC_BlueprintCallable, "InName", "InValue")
	void SetVariableInt(FName InName, int32 InValue);
	UFUNCTION(SetVariableLinearColor, FUNC_BlueprintCallable, "InName", "InValue")
	void SetVariableLinearColor(FName InName, FLinearColor InValue);
	UFUNCTION(SetVariableObject, FUNC_BlueprintCallable, "InName", "InValue")
	void SetVariableObject(FName InName, UObject* InValue);
	UFUNCTION(SetVariableVec2, FUNC_BlueprintCallable, "InName", "InValue")
	void SetVariableVec2(FName InName, FVector2D InValue);
	UFUNCTION(SetVariableVec3, FUNC_BlueprintCallable, "InName", "InValue")
	void SetVariableVec3(FName InName, FVector InValue);

	// Particle space and the element (the plane matrix M, the element-to-canvas matrix W).
	FMatrix GetPlaneMatrix() const;
	// These matrices are in doubles; FVessaNiagaraBuildSpace holds the same two steps for the
	// geometry builders as the float matrices M and X.
	FMatrix GetElementToCanvasMatrix() const;
	FVector CanvasToParticleSpace(const FVector& CanvasPoint) const;
	void PlaceSimulationComponent(UNiagaraComponent* InComponent, FVector2D ElementPoint) const;
	void WriteUIParameters(UNiagaraComponent* InComponent, UNiagaraSystem* InSystem, const FVessaNiagaraBurst* Burst);
	// 0 none or another type; else 1 float, 2 int32, 3 bool, 4 vec2, 5 vec3, 6 position, 7 vec4, 8 linear colour.
	static int32 GetUserParameterKind(const UNiagaraSystem* InSystem, FName Name);
	static UTexture2D* GetSoftParticleTexture(bool bBand);

	// The entry lists and sections, for tools and tests.
	void RefreshRendererEntries();
	// The four getters from here on return the live arrays by reference. A refresh, a rebuild or a
	// new burst changes or reallocates them, so a caller copies whatever must outlast the current
	// step.
	const TArray<FVessaNiagaraRendererEntry>& GetSystemEntries() const { return SystemEntries; }
	const TArray<FVessaNiagaraRendererEntry>& GetFlightEntries() const { return FlightEntries; }
	const TArray<FVessaNiagaraSection>& GetSections() const { return Sections; }
	const TArray<FVessaNiagaraBurst>& GetBursts() const { return Bursts; }
	// Canvas-space bounds of a section at the last paint.
	const FBox& GetSectionBounds(int32 Index) const;
	bool IsSelfTicking() const;
	// The result holds its texture and material weakly and keeps neither alive: resolve them and
	// check for null before use.
	FVessaNiagaraSectionMaterial GetSectionMaterial(int32 Index);
	float GetFixedStepAccumulator() const { return FixedStepAccumulator; }
	// Runs at the start of every paint.
	void StepSimulation();
	// Runs at the end of every paint.
	void UpdateBursts();

	// Visual and direct-mesh operations.
	void BeginDestroy() override;
	void OnAttached() override;
	void OnDetached() override;
	void OnRenderCanvasChanged(UVessaCanvas* OldCanvas, UVessaCanvas* NewCanvas, UVessaWidget* Widget) override;
	bool HaveValidData() const override;
	// No single material stands for the element, since sections can differ in theirs; the choice
	// is made per section instead.
	UMaterialInterface* GetMaterial() const override { return nullptr; }
	int32 GetSectionCount() const override;
	bool GetSectionDrawInfo(int32 Index, FVessaDirectMeshSectionInfo& OutInfo) const override;
	// Painted every frame: the canvas asks HasChangedThisFrame (the paint) once per frame.
	bool NeedsPerFrameUpdate() const override { return true; }
	// Particles move while the element itself stands still, so bounds from an earlier frame cannot
	// be relied on.
	bool CanBoundsChangeEveryFrame() const override { return true; }
	// The question does the work: asking it paints the sections, so it must not be used as a cheap
	// test. A false answer says that the bounds stayed the same, not that the vertices did.
	bool HasChangedThisFrame() override { return PaintSections(); }
	void FillSection(const TWeakObjectPtr<UVessaCanvas>& InCanvas, const TSharedPtr<FVessaUIMeshSection>& InSection, int32 Index) override;
	// True when some section's bounds changed.
	bool PaintSections();
	// The UI shader reads the element's vertices as particles (sub-image blend and intensity).
	uint8 GetShaderKind() const override { return 5; }

	UPROPERTY(System, CPF_Edit | CPF_BlueprintVisible)
	TObjectPtr<UNiagaraSystem> System;
	UPROPERTY(bAutoActivate, CPF_Edit | CPF_BlueprintVisible)
	bool bAutoActivate = true;
	UPROPERTY(RandomSeedOffset, CPF_Edit | CPF_BlueprintVisible)
	int32 RandomSeedOffset = 0;
	UPROPERTY(FlightSystem, CPF_Edit | CPF_BlueprintVisible)
	TObjectPtr<UNiagaraSystem> FlightSystem;
	UPROPERTY(bPaused, CPF_Edit | CPF_BlueprintVisible)
	bool bPaused = false;
	UPROPERTY(TimeDilation, CPF_Edit | CPF_BlueprintVisible)
	float TimeDilation = 1.0f;
	UPROPERTY(bTickWhenGamePaused, CPF_Edit | CPF_BlueprintVisible)
	bool bTickWhenGamePaused = true;
	UPROPERTY(FixedTimeStep, CPF_Edit | CPF_BlueprintVisible)
	float FixedTimeStep = 0.0f;
	UPROPERTY(WarmupTime, CPF_Edit | CPF_BlueprintVisible)
	float WarmupTime = 0.0f;
	UPROPERTY(Plane, CPF_Edit | CPF_BlueprintVisible)
	EVessaNiagaraPlane Plane = EVessaNiagaraPlane::XZ;
	UPROPERTY(PixelsPerUnit, CPF_Edit | CPF_BlueprintVisible)
	float PixelsPerUnit = 1.0f;
	UPROPERTY(bFlattenDepth, CPF_Edit | CPF_BlueprintVisible)
	bool bFlattenDepth = true;
	UPROPERTY(DefaultShading, CPF_Edit | CPF_BlueprintVisible)
	EVessaNiagaraShading DefaultShading = EVessaNiagaraShading::BuiltIn;
	// Reflected, so the garbage collector sees both keys and values and keeps these materials
	// loaded.
	UPROPERTY(MaterialMap, CPF_Edit | CPF_BlueprintVisible)
	TMap<TObjectPtr<UMaterialInterface>, TObjectPtr<UMaterialInterface>> MaterialMap;
	UPROPERTY(RendererOverrides, CPF_Edit | CPF_BlueprintVisible)
	TArray<FVessaNiagaraRendererOverride> RendererOverrides;
	// A flag of its own beside the mode means that "no override" needs no special value in the
	// blend enum.
	UPROPERTY(bOverrideBlendMode, CPF_Edit | CPF_BlueprintVisible)
	bool bOverrideBlendMode = false;
	UPROPERTY(BlendMode, CPF_Edit | CPF_BlueprintVisible)
	EVessaUIBlendMode BlendMode = EVessaUIBlendMode::Additive;
	UPROPERTY(bWriteUIParameters, CPF_Edit | CPF_BlueprintVisible)
	bool bWriteUIParameters = true;
	// Reflection keeps the running simulation from being garbage collected. It is not saved, so a
	// loaded element has to create its component anew.
	UPROPERTY(Component, CPF_Transient | CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_EditConst)
	TObjectPtr<UNiagaraComponent> Component;
	// Holds the references that keep burst components alive. The Component pointer inside a burst
	// record is in a struct without reflection, which the collector does not see, so a component
	// must stay listed here for as long as its record uses it.
	UPROPERTY(BurstComponents, CPF_Transient)
	TArray<TObjectPtr<UNiagaraComponent>> BurstComponents;

private:
	void EnsureSimulationComponent();
	void DestroySimulationComponents();
	UNiagaraComponent* CreateSimulationComponent(UNiagaraSystem* InSystem, FVector2D LocalPoint);
	int32 StartBurst(UNiagaraSystem* InSystem, FVector2D InLocalPosition, bool bFlight, UVessaWidget* InTarget);
	void ActivateBurstComponent(UNiagaraComponent* InComponent);
	void RebuildSections();
	// Leaves a note and does no work, so a row of setters does not cost a rebuild for each call.
	void MarkSectionsDirty() { bSectionsDirty = true; }

	// Not reflected; see BurstComponents for what keeps the components in these records alive.
	TArray<FVessaNiagaraBurst> Bursts;
	// Starts at 0, which leaves the record's default id of -1 outside the ids handed out.
	int32 NextBurstId = 0;
	// Sections refer to entries by index, not by pointer. Changing either list can leave those
	// indices pointing at another renderer, so the sections have to be rebuilt after it.
	TArray<FVessaNiagaraRendererEntry> SystemEntries;
	TArray<FVessaNiagaraRendererEntry> FlightEntries;
	// Weak, so that remembering which asset was analysed does not keep it loaded.
	TWeakObjectPtr<UNiagaraSystem> AnalysedSystem;
	TWeakObjectPtr<UNiagaraSystem> AnalysedFlightSystem;
	TArray<FVessaNiagaraSection> Sections;
	// True from the start, so that a new element has its sections built before anything relies on
	// them.
	bool bSectionsDirty = true;
	// Runs parallel to Sections: the same index names the same section in both.
	TArray<FBox> SectionBounds;
	// No real frame has the number -1, so the first step is not mistaken for a repeat within one
	// frame.
	int64 LastSteppedFrame = -1;
	float FixedStepAccumulator = 0.0f;
	bool bActivationRequested = false;
	bool bLastReset = false;
	bool bPointerOverride = false;
	bool bPointerOverrideInside = false;
	// In the element's local coordinates, and meaningful only while bPointerOverride is set.
	FVector2D PointerOverridePosition = FVector2D::ZeroVector;
};

// The types this class reflects references to.
#include "NiagaraComponent.h"
#include "NiagaraSystem.h"
