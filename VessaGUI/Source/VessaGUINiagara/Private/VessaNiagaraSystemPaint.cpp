// Particle space on the element, the UI user parameters, the section list and the paint.
#include "VessaNiagaraSystem.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaUIInputServices.h"
#include "Core/VessaUIMeshComponent.h"
#include "Core/VessaWidget.h"
#include "Engine/Texture2D.h"
#include "Event/VessaPointerEventData.h"
#include "Materials/MaterialInterface.h"
#include "NiagaraComponent.h"
#include "NiagaraSystem.h"
#include "VessaNiagaraAnalysis.h"
#include "VessaNiagaraGeometry.h"

#include <cmath>
#include <utility>

namespace
{
// Null comes back for a null widget, a widget with no canvas and a canvas that is no longer valid,
// so callers test a single pointer.
UVessaWidget* CanvasWidgetOf(const UVessaWidget* Widget)
{
	UVessaCanvas* Canvas = Widget ? Widget->GetRenderCanvas() : nullptr;
	return IsValid(Canvas) ? Canvas->GetWidget() : nullptr;
}

FMatrix44f ToFloat(const FMatrix& M)
{
	FMatrix44f Out;
	for (int32 R = 0; R < 4; ++R)
		for (int32 C = 0; C < 4; ++C) Out.M[R][C] = float(M.M[R][C]);
	return Out;
}

// Row vector times matrix, so translation sits in row 3 and W decides whether it counts: 1 for a
// point, 0 for an offset.
FVector RowTimes(const FVector& P, const FMatrix& M, double W)
{
	return FVector(P.X * M.M[0][0] + P.Y * M.M[1][0] + P.Z * M.M[2][0] + W * M.M[3][0], P.X * M.M[0][1] + P.Y * M.M[1][1] + P.Z * M.M[2][1] + W * M.M[3][1],
		P.X * M.M[0][2] + P.Y * M.M[1][2] + P.Z * M.M[2][2] + W * M.M[3][2]);
}
}

// Maps particle units to element pixels, where X is depth, Y is right and Z is up. At 100 pixels
// per unit, particle (1, 0, 2) lands at (0, 100, 200) on the XZ plane, and (1, 2, 0) lands there
// on the other one. The scale is held at 0.001 or more because callers invert this matrix.
FMatrix UVessaNiagaraSystem::GetPlaneMatrix() const
{
	const double A = FMath::Max(double(PixelsPerUnit), 0.001);
	FMatrix M(ForceInit);
	M.M[3][3] = 1.0;
	if (Plane == EVessaNiagaraPlane::XZ)
	{
		M.M[0][1] = A;  // px -> right
		M.M[1][0] = -A; // py -> depth, away from the reader
		M.M[2][2] = A;  // pz -> up
	}
	else
	{
		M.M[0][1] = A;
		M.M[1][2] = A;
		M.M[2][0] = A;
	}
	return M;
}

// Goes by way of the world: the element's world transform first, then the inverse of the canvas's.
// Without a widget or a canvas the answer is identity.
FMatrix UVessaNiagaraSystem::GetElementToCanvasMatrix() const
{
	UVessaWidget* Widget = GetWidget();
	UVessaWidget* CanvasWidget = CanvasWidgetOf(Widget);
	if (!Widget || !CanvasWidget) return FMatrix::Identity;
	const FMatrix Canvas = CanvasWidget->GetWorldTransform().ToMatrixWithScale();
	// A canvas whose nine rotation and scale terms are all near zero can't be inverted, so
	// identity stands in and the result stays in world space.
	bool bDegenerate = true;
	for (int32 R = 0; R < 3; ++R)
		for (int32 C = 0; C < 3; ++C) bDegenerate &= FMath::Abs(Canvas.M[R][C]) <= 1e-8;
	return Widget->GetWorldTransform().ToMatrixWithScale() * (bDegenerate ? FMatrix::Identity : Canvas.Inverse());
}

// The plane matrix has no translation, so this only scales and reorders axes. At 100 pixels per
// unit on XZ, canvas (0, 200, 50) becomes (2, 0, 0.5).
FVector UVessaNiagaraSystem::CanvasToParticleSpace(const FVector& CanvasPoint) const
{
	return RowTimes(CanvasPoint, GetPlaneMatrix().Inverse(), 1.0);
}

// Places the component in particle units measured from the canvas origin. World-space particles
// therefore come out already positioned on the canvas, and PaintSections gives them no element
// matrix. ElementPoint is in pixels from the element's origin.
void UVessaNiagaraSystem::PlaceSimulationComponent(UNiagaraComponent* InComponent, FVector2D ElementPoint) const
{
	if (!InComponent) return;
	const FMatrix M = GetPlaneMatrix();
	FMatrix T = FMatrix::Identity;
	T.M[3][1] = ElementPoint.X;
	T.M[3][2] = ElementPoint.Y;
	// Read left to right: particle units to pixels, shift by the point, element to canvas, then
	// back to particle units.
	InComponent->SetWorldTransform(FTransform(M * T * GetElementToCanvasMatrix() * M.Inverse()), false, nullptr, ETeleportType::None);
}

// Finds a user parameter by its name without the prefix and reduces its type to a small code,
// which WriteUIParameters switches on to pick the setter. 0 covers a null system, an absent name
// and a type not handled here.
int32 UVessaNiagaraSystem::GetUserParameterKind(const UNiagaraSystem* InSystem, FName Name)
{
	if (!InSystem) return 0;
	const FString Full = FString(TEXT("User.")) + Name.ToString();
	for (const FNiagaraVariableBase& P : InSystem->UserParameters)
	{
		if (!P.GetName().ToString().Equals(Full, ESearchCase::IgnoreCase)) continue;
		switch (P.GetType().Kind)
		{
		case ENiagaraTypeKind::Float: return 1;
		case ENiagaraTypeKind::Int32: return 2;
		case ENiagaraTypeKind::Bool: return 3;
		case ENiagaraTypeKind::Vec2: return 4;
		case ENiagaraTypeKind::Vec3: return 5;
		case ENiagaraTypeKind::Position: return 6;
		case ENiagaraTypeKind::Vec4: return 7;
		case ENiagaraTypeKind::Color: return 8;
		default: return 0;
		}
	}
	return 0;
}

// Writes only the parameters the system declares with an accepted type, so a system may declare
// just some of them. Burst may be null, and then no target position is written.
void UVessaNiagaraSystem::WriteUIParameters(UNiagaraComponent* InComponent, UNiagaraSystem* InSystem, const FVessaNiagaraBurst* Burst)
{
	UVessaWidget* Widget = GetWidget();
	if (!bWriteUIParameters || !InComponent || !InSystem || !Widget) return;
	static const FName WidgetSizeName(TEXT("VessaUI_WidgetSize"));
	static const FName PointerPositionName(TEXT("VessaUI_PointerPosition"));
	static const FName PointerInsideName(TEXT("VessaUI_PointerInside"));
	static const FName TargetPositionName(TEXT("VessaUI_TargetPosition"));
	// Pixels to particle units: 300 pixels at 100 per unit give 3.
	const double S = 1.0 / FMath::Max(double(PixelsPerUnit), 0.001);
	auto SetVector = [&](FName Name, const FVector& V) {
		switch (GetUserParameterKind(InSystem, Name))
		{
		case 4: InComponent->SetVariableVec2(Name, FVector2D(V.X, V.Z)); break;
		case 5: InComponent->SetVariableVec3(Name, V); break;
		case 6: InComponent->SetVariablePosition(Name, V); break;
		default: break;
		}
	};

	const FVector2D Size(Widget->GetWidth() * S, Widget->GetHeight() * S);
	switch (GetUserParameterKind(InSystem, WidgetSizeName))
	{
	case 4: InComponent->SetVariableVec2(WidgetSizeName, Size); break;
	case 5: InComponent->SetVariableVec3(WidgetSizeName, FVector(Size.X, Size.Y, 0.0)); break;
	default: break;
	}

	UVessaWidget* CanvasWidget = CanvasWidgetOf(Widget);
	bool bHavePointer = false;
	FVector Pointer = FVector::ZeroVector;
	bool bInside = false;
	// The override is a point in the element's own plane and passes through the element matrix,
	// while a real pointer arrives as a world point. Both are brought to canvas space before the
	// conversion below. With neither, the pointer parameters are not written.
	if (bPointerOverride)
	{
		bHavePointer = true;
		Pointer = RowTimes(FVector(0.0, PointerOverridePosition.X, PointerOverridePosition.Y), GetElementToCanvasMatrix(), 1.0);
		bInside = bPointerOverrideInside;
	}
	else if (CanvasWidget)
	{
		UVessaUIInputServices* Input = UVessaUIInputServices::Get(Widget);
		if (UVessaPointerEventData* Event = Input ? Input->FindPointerEventData(0, 0) : nullptr)
		{
			bHavePointer = true;
			Pointer = CanvasWidget->GetWorldTransform().InverseTransformPosition(Event->WorldPoint);
			bInside = Event->EnterWidgetStack.Contains(Widget);
		}
	}
	if (bHavePointer)
	{
		SetVector(PointerPositionName, CanvasToParticleSpace(Pointer));
		switch (GetUserParameterKind(InSystem, PointerInsideName))
		{
		case 3: InComponent->SetVariableBool(PointerInsideName, bInside); break;
		case 1: InComponent->SetVariableFloat(PointerInsideName, bInside ? 1.0f : 0.0f); break;
		default: break;
		}
	}

	UVessaWidget* Target = Burst ? Burst->Target.Get() : nullptr;
	if (Target && CanvasWidget)
	{
		const FVector2D Pivot = Target->GetPivot();
		// The pivot is the local origin, so the centre is measured from it: a 200 by 100 target
		// with pivot (0, 0) has its centre at (100, 50).
		const FVector Centre(0.0, (0.5 - Pivot.X) * Target->GetWidth(), (0.5 - Pivot.Y) * Target->GetHeight());
		const FVector World = Target->GetWorldTransform().TransformPosition(Centre);
		SetVector(TargetPositionName, CanvasToParticleSpace(CanvasWidget->GetWorldTransform().InverseTransformPosition(World)));
	}
}

// Fallback image for built-in shading, made on first use: a round spot for sprites, or a band that
// fades only across its rows for ribbons. A failed creation leaves the slot empty, so the next
// call tries again.
UTexture2D* UVessaNiagaraSystem::GetSoftParticleTexture(bool bBand)
{
	static UTexture2D* Textures[2] = {nullptr, nullptr};
	UTexture2D*& Slot = Textures[bBand ? 1 : 0];
	if (Slot) return Slot;
	UTexture2D* T = UTexture2D::CreateTransient(64, 64, PF_B8G8R8A8, FName(bBand ? TEXT("VessaUI_ParticleSoftBand") : TEXT("VessaUI_ParticleSoftDisc")));
	if (!T) return nullptr;
	FTexture2DMipMap& Mip = T->GetPlatformData()->Mips[0];
	uint8* Pixels = static_cast<uint8*>(Mip.BulkData.Lock(LOCK_READ_WRITE));
	for (int32 I = 0; I < 64; ++I)
		for (int32 J = 0; J < 64; ++J)
		{
			// Texel centres run from -0.984375 to 0.984375 in steps of 1/32. In the band, row 0
			// gets alpha 0 and row 31 gets 249; the disc's corners lie beyond distance 1 and clamp
			// to 0.
			const double Y = 0.03125 * I - 0.984375;
			const double X = 0.03125 * J - 0.984375;
			const double D = bBand ? std::abs(Y) : std::sqrt(X * X + Y * Y);
			uint8* P = Pixels + 4 * (I * 64 + J);
			P[0] = P[1] = P[2] = 255;
			P[3] = uint8(std::floor(255.0 * std::pow(FMath::Clamp(1.0 - D, 0.0, 1.0), 1.6) + 0.5));
		}
	Mip.BulkData.Unlock();
	T->SRGB = false;
	T->AddressX = TA_Clamp;
	T->AddressY = TA_Clamp;
	// Shared by every element for the program's life.
	T->AddToRoot();
	// The colour and address settings must be in place before this call, which creates the render
	// resource from them.
	T->UpdateResource();
	Slot = T;
	return T;
}

// Compares system pointers, so repeated calls with the same systems skip the analysis. Sections
// hold indices into these lists, which is why RebuildSections calls this first.
void UVessaNiagaraSystem::RefreshRendererEntries()
{
	if (System.Get() != AnalysedSystem.Get() || (System && SystemEntries.IsEmpty() && !AnalysedSystem.IsValid()))
	{
		VessaNiagara::AnalyseSystem(System, SystemEntries);
		AnalysedSystem = System.Get();
	}
	if (FlightSystem.Get() != AnalysedFlightSystem.Get())
	{
		VessaNiagara::AnalyseSystem(FlightSystem, FlightEntries);
		AnalysedFlightSystem = FlightSystem.Get();
	}
}

// Counts the same kinds that RebuildSections keeps. The two tests must change together, or the
// count would no longer match Sections.
int32 UVessaNiagaraSystem::GetSectionCount() const
{
	if (!System && !FlightSystem) return 0;
	UVessaNiagaraSystem* Self = const_cast<UVessaNiagaraSystem*>(this);
	Self->RefreshRendererEntries();
	int32 Count = 0;
	for (const TArray<FVessaNiagaraRendererEntry>* List : {&SystemEntries, &FlightEntries})
		for (const FVessaNiagaraRendererEntry& E : *List) Count += (E.Kind == 0 || E.Kind == 1) ? 1 : 0;
	return Count;
}

// The system's sections come first and the flight system's after them. PaintSections uses a
// section's position here to find its mesh section.
void UVessaNiagaraSystem::RebuildSections()
{
	RefreshRendererEntries();
	TArray<FVessaNiagaraSection> NewSections;
	for (const bool bFlight : {false, true})
	{
		const TArray<FVessaNiagaraRendererEntry>& List = bFlight ? FlightEntries : SystemEntries;
		TArray<int32> Drawable;
		for (int32 I = 0; I < List.Num(); ++I)
			if (List[I].Kind == 0 || List[I].Kind == 1) Drawable.Add(I);
		// Stable, so renderers with equal hints keep their analysed order: hints 5, 0, 5 give
		// entries 1, 0, 2.
		std::stable_sort(Drawable.GetData(), Drawable.GetData() + Drawable.Num(), [&](int32 A, int32 B) { return List[A].SortOrderHint < List[B].SortOrderHint; });
		for (const int32 I : Drawable)
		{
			FVessaNiagaraSection& S = NewSections.AddDefaulted_GetRef();
			S.EntryIndex = I;
			S.bFlight = bFlight;
		}
	}
	Sections = std::move(NewSections);
	// The old bounds belong to the old indices. Until the next paint GetSectionBounds answers with
	// its empty box.
	SectionBounds.Reset();
	bSectionsDirty = false;
}

// Settles shading, texture and blend mode for one section, the renderer's override going before
// the element's settings. An index still out of range after a rebuild gets a default answer.
FVessaNiagaraSectionMaterial UVessaNiagaraSystem::GetSectionMaterial(int32 Index)
{
	if (bSectionsDirty || !Sections.IsValidIndex(Index)) RebuildSections();
	FVessaNiagaraSectionMaterial Answer;
	if (!Sections.IsValidIndex(Index)) return Answer;
	const FVessaNiagaraSection& S = Sections[Index];
	const TArray<FVessaNiagaraRendererEntry>& List = S.bFlight ? FlightEntries : SystemEntries;
	// GetSectionCount can refresh the entry lists without rebuilding Sections, so a stored index
	// may outrun its list.
	if (!List.IsValidIndex(S.EntryIndex)) return Answer;
	const FVessaNiagaraRendererEntry& E = List[S.EntryIndex];
	const FVessaNiagaraRendererOverride* Override = nullptr;
	for (const FVessaNiagaraRendererOverride& O : RendererOverrides)
		if (O.Emitter == E.EmitterName && O.Renderer == E.RendererIndex)
		{
			Override = &O;
			break;
		}
	const EVessaNiagaraShading Shading = (!Override || Override->Shading == EVessaNiagaraShading::Default) ? DefaultShading : Override->Shading;
	UTexture* Texture = Override && Override->Texture ? Override->Texture.Get() : E.Texture.Get();
	// Tries the override's material, then whatever MaterialMap holds for the renderer's own
	// material. With neither, control falls through to the built-in shading below.
	if (Shading == EVessaNiagaraShading::Material)
	{
		UMaterialInterface* Material = Override && Override->Material ? Override->Material.Get() : nullptr;
		if (!Material && E.Material.IsValid())
		{
			const TObjectPtr<UMaterialInterface>* Mapped = MaterialMap.Find(TObjectPtr<UMaterialInterface>(E.Material.Get()));
			if (Mapped && *Mapped) Material = Mapped->Get();
		}
		if (Material)
		{
			Answer.bBuiltIn = false;
			Answer.Material = Material;
			Answer.Texture = Texture;
			return Answer;
		}
	}
	Answer.bBuiltIn = true;
	Answer.Texture = IsValid(Texture) ? Texture : GetSoftParticleTexture(E.Kind == 1);
	Answer.BlendMode = Override && Override->bOverrideBlendMode ? Override->BlendMode : bOverrideBlendMode ? BlendMode : E.MaterialBlendMode;
	return Answer;
}

bool UVessaNiagaraSystem::GetSectionDrawInfo(int32 Index, FVessaDirectMeshSectionInfo& OutInfo) const
{
	const FVessaNiagaraSectionMaterial M = const_cast<UVessaNiagaraSystem*>(this)->GetSectionMaterial(Index);
	OutInfo = FVessaDirectMeshSectionInfo();
	OutInfo.bUseUIShader = M.bBuiltIn;
	OutInfo.Texture = M.Texture;
	OutInfo.Material = M.Material;
	OutInfo.BlendMode = uint8(M.BlendMode);
	return true;
}

void UVessaNiagaraSystem::FillSection(const TWeakObjectPtr<UVessaCanvas>& InCanvas, const TSharedPtr<FVessaUIMeshSection>& InSection, int32 Index)
{
	Super::FillSection(InCanvas, InSection, Index);
	// Until the next paint the section holds the invisible triangle, never stale particles.
	if (InSection && InSection->VertexCount == 0)
	{
		FVessaNiagaraBuildTarget Target;
		Target.Vertices = &InSection->Vertices;
		Target.Indices = &InSection->Indices;
		FVessaNiagaraPaintTint Tint;
		Tint.RowValue = float(DataRow);
		VessaNiagara::WriteEmptyGeometry(Target, Tint);
		InSection->VertexCount = Target.VertexCount;
		InSection->IndexCount = Target.IndexCount;
		if (UVessaUIMeshComponent* Mesh = GetMeshComponent()) Mesh->UpdateSectionGeometry(InSection, true);
	}
	ClearSectionDirty();
}

// Steps the simulation, then turns the finished particles into geometry section by section.
// Returns true only when some section's canvas-space bounds changed; false also covers a paint
// that could not run.
bool UVessaNiagaraSystem::PaintSections()
{
	UVessaWidget* Widget = GetWidget();
	UVessaUIMeshComponent* Mesh = GetMeshComponent();
	if (!Widget || !IsValid(Mesh)) return false;
	// A dirty list may no longer line up with the mesh sections, so a rebuild is requested and
	// nothing is painted.
	if (bSectionsDirty)
	{
		RequestRebuild();
		return false;
	}
	StepSimulation();
	// A concurrent tick may still be writing particle data, so it has to finish before the reads
	// below.
	if (Component)
		if (FNiagaraSystemInstance* I = Component->GetSystemInstance()) I->WaitForConcurrentTickAndFinalize();
	for (const FVessaNiagaraBurst& B : Bursts)
		if (B.Component)
			if (FNiagaraSystemInstance* I = B.Component->GetSystemInstance()) I->WaitForConcurrentTickAndFinalize();
	RenderDirtyFlags &= ~RenderDirtyDataRow;
	UpdatePropertyData();

	FVessaNiagaraPaintTint Tint;
	Tint.RowValue = float(DataRow);
	const FColor Final = GetFinalColor();
	// Colour is converted to linear while alpha is only scaled: 128 becomes about 0.216 as a
	// colour channel but 0.502 as alpha.
	const FLinearColor Linear = FLinearColor::FromSRGBColor(Final);
	Tint.R = Linear.R;
	Tint.G = Linear.G;
	Tint.B = Linear.B;
	Tint.A = float(Final.A) / 255.0f;
	const FMatrix M = GetPlaneMatrix();
	const FMatrix W = GetElementToCanvasMatrix();
	const FMatrix MInverse = M.Inverse();
	UVessaWidget* CanvasWidget = CanvasWidgetOf(Widget);
	const FTransform CanvasWorld = CanvasWidget ? CanvasWidget->GetWorldTransform() : FTransform::Identity;
	bool bBoundsChanged = false;
	SectionBounds.SetNum(Sections.Num());

	for (int32 Index = 0; Index < Sections.Num(); ++Index)
	{
		FVessaNiagaraSection& S = Sections[Index];
		TSharedPtr<FVessaUIMeshSection> MeshSection = GetSectionAt(Index);
		const TArray<FVessaNiagaraRendererEntry>& List = S.bFlight ? FlightEntries : SystemEntries;
		if (!MeshSection || !List.IsValidIndex(S.EntryIndex)) continue;
		const FVessaNiagaraRendererEntry& E = List[S.EntryIndex];
		FVessaNiagaraBuildSpace Space;
		Space.M = ToFloat(M);
		// Local-space particles are relative to the element and need its matrix; world-space ones
		// already carry it through the component's placement.
		Space.X = E.bLocalSpace ? ToFloat(W) : FMatrix44f::Identity;
		Space.PixelsPerUnit = FMath::Max(PixelsPerUnit, 0.001f);
		Space.bFlattenDepth = bFlattenDepth;

		// Keeps pointers into Bursts, so that array must not change while a section is being
		// built; UpdateBursts runs after the loop.
		TArray<TPair<UNiagaraComponent*, const FVessaNiagaraBurst*>> Components;
		if (!S.bFlight) Components.Add({Component.Get(), nullptr});
		for (const FVessaNiagaraBurst& B : Bursts)
			if (B.bFlight == S.bFlight) Components.Add({B.Component.Get(), &B});

		FVessaNiagaraBuildTarget Target;
		Target.Vertices = &MeshSection->Vertices;
		Target.Indices = &MeshSection->Indices;
		// Reads every component's particles into Records, moving a local-space burst's by its point.
		auto ReadAll = [&](auto& Records, auto&& ReadOne) {
			Records.Reset();
			int32 Read = 0;
			for (int32 CI = 0; CI < Components.Num(); ++CI)
			{
				const auto& [C, Burst] = Components[CI];
				const int32 First = Records.Num();
				const int32 Count = ReadOne(C, CI, Records);
				if (E.bLocalSpace && Burst && Count > 0)
				{
					// W is 0 because this is a shift, not a point. A burst at (250, 0) pixels with
					// 100 per unit moves its particles by (2.5, 0, 0).
					const FVector Offset = RowTimes(FVector(0.0, Burst->Position.X, Burst->Position.Y), MInverse, 0.0);
					const FVector3f O(float(Offset.X), float(Offset.Y), float(Offset.Z));
					for (int32 I = First; I < First + Count; ++I) Records[I].Position += O;
				}
				Read += Count;
			}
			return Read;
		};
		int32 Read = 0;
		if (E.Kind == 0)
		{
			Read = ReadAll(S.SpriteParticles, [&](UNiagaraComponent* C, int32, TArray<FVessaNiagaraSpriteParticle>& Out) {
				return VessaNiagara::ReadSpriteParticles(C, E, Out);
			});
			VessaNiagara::BuildSprites(S.SpriteParticles, E.Sprite, Space, Tint, Target);
		}
		else
		{
			Read = ReadAll(S.RibbonParticles, [&](UNiagaraComponent* C, int32 CI, TArray<FVessaNiagaraRibbonParticle>& Out) {
				return VessaNiagara::ReadRibbonParticles(C, E, CI, Out);
			});
			VessaNiagara::BuildRibbons(S.RibbonParticles, E.Ribbon, Space, Tint, Target);
		}
		S.ParticleCount = Read;
		// Stays set through later paints until RebuildSections replaces the section.
		if (Target.DroppedParticles > 0) S.bOverflowSeen = true;
		MeshSection->VertexCount = Target.VertexCount;
		MeshSection->IndexCount = Target.IndexCount;
		FBox Box(ForceInit);
		if (Target.bBoundsValid)
		{
			Box = FBox(FVector(Target.Bounds[0], Target.Bounds[1], Target.Bounds[2]), FVector(Target.Bounds[3], Target.Bounds[4], Target.Bounds[5]));
		}
		else
		{
			// Nothing drawn: a point at the element's origin on the canvas.
			const FVector Origin(W.M[3][0], W.M[3][1], W.M[3][2]);
			Box = FBox(Origin, Origin);
		}
		const FBox& Previous = SectionBounds[Index];
		// Compared exactly and in canvas space, so moving the canvas alone is no change; only the
		// mesh section's bounds take the canvas's world transform.
		if (Previous.IsValid != Box.IsValid || !Previous.Min.Equals(Box.Min, 0.0) || !Previous.Max.Equals(Box.Max, 0.0)) bBoundsChanged = true;
		SectionBounds[Index] = Box;
		MeshSection->Bounds = Box.TransformBy(CanvasWorld);
		Mesh->UpdateSectionGeometry(MeshSection, Target.bCapacityGrown);
	}

	// Comes after the particles are read, so the new placement and parameters count from the next
	// simulation step.
	PlaceSimulationComponent(Component, FVector2D::ZeroVector);
	WriteUIParameters(Component, System, nullptr);
	UpdateBursts();
	return bBoundsChanged;
}

// Returns a reference, so the out-of-range answer is a static box that outlives the call.
const FBox& UVessaNiagaraSystem::GetSectionBounds(int32 Index) const
{
	static const FBox None(ForceInit);
	return SectionBounds.IsValidIndex(Index) ? SectionBounds[Index] : None;
}
