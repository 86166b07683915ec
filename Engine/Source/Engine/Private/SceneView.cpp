/*
 * Turns camera data into matrices, a culling frustum and shader parameters, and keeps the list of
 * extensions that may take part in rendering a view. FSceneView takes its matrices from
 * FViewMatrices and derives the frustum planes from their product; a change of camera must go
 * through UpdateViewMatrices, which renews both and drops the cached uniform buffer.
 * FSceneViewFamily groups views that share a scene and a time, and scales their rectangles. The
 * extension registry holds weak pointers behind a mutex, so registering does not keep an extension
 * alive.
 */
#include "SceneView.h"
#include "SceneInterface.h"
#include "SceneViewExtension.h"
#include "UnrealClient.h"

#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Math/TranslationMatrix.h"

#include <algorithm>
#include <mutex>

IMPLEMENT_GLOBAL_SHADER_PARAMETER_STRUCT(FViewUniformShaderParameters, "View");


// ---- frustum

bool FConvexVolume::IntersectBox(const FVector& Origin, const FVector& Extent) const
{
	// Plane normals point outwards. PushOut is how far the box reaches along the normal, so the
	// box is rejected only when it lies wholly beyond one plane. For normal (1, 0, 0) at distance
	// 10 and a centre at X 12, an extent of 3 is kept (2 <= 3) and an extent of 1 is rejected (2 >
	// 1). A box near a corner of the volume may pass though it is outside, and an empty plane list
	// accepts everything.
	for (const FPlane& P : Planes)
	{
		const double Distance = P.PlaneDot(Origin);
		const double PushOut = FMath::Abs(Extent.X * P.X) + FMath::Abs(Extent.Y * P.Y) + FMath::Abs(Extent.Z * P.Z);
		if (Distance > PushOut) return false;
	}
	return true;
}

bool FConvexVolume::IntersectPoint(const FVector& Point) const { return IntersectBox(Point, FVector::ZeroVector); }

void GetViewFrustumBounds(FConvexVolume& Out, const FMatrix& VP, bool bUseNearPlane)
{
	Out.Planes.Reset();
	// Clip-space inequalities as rows of the matrix: inside is -w <= x <= w, -w <= y <= w,
	// z <= w (the near plane, reversed depth).
	auto Column = [&VP](int32 C) { return FVector4(VP.M[0][C], VP.M[1][C], VP.M[2][C], VP.M[3][C]); };
	// Points multiply the matrix from the left, so each clip coordinate is the dot product of (p,
	// 1) with one column.
	const FVector4 X = Column(0), Y = Column(1), Z = Column(2), W = Column(3);
	auto AddPlane = [&Out](const FVector4& V) {
		// V . (p, 1) >= 0 inside; planes here hold PlaneDot(p) <= 0 inside.
		const double Len = FMath::Sqrt(V.X * V.X + V.Y * V.Y + V.Z * V.Z);
		// A vector with no direction part describes no plane and would divide by zero, so it is
		// left out.
		if (Len <= 0.0) return;
		// V = (2, 0, 0, 10) means 2x + 10 >= 0. It becomes the plane (-1, 0, 0) with W 5, whose
		// PlaneDot is -x - 5, at most 0 exactly where x >= -5.
		Out.Planes.Add(FPlane(-V.X / Len, -V.Y / Len, -V.Z / Len, V.W / Len));
	};
	AddPlane(W + X);
	AddPlane(W - X);
	AddPlane(W + Y);
	AddPlane(W - Y);
	// No plane is added for the far side, so distance alone never culls anything.
	if (bUseNearPlane) AddPlane(W - Z);
}

// ---- matrices

FViewMatrices::FViewMatrices(const FSceneViewProjectionData& Data)
{
	ViewOrigin = Data.ViewOrigin;
	ViewRotationMatrix = Data.ViewRotationMatrix;
	ProjectionMatrix = Data.ProjectionMatrix;
	Recompute();
}

void FViewMatrices::UpdateViewMatrix(const FVector& InViewOrigin, const FMatrix& InViewRotationMatrix)
{
	ViewOrigin = InViewOrigin;
	ViewRotationMatrix = InViewRotationMatrix;
	Recompute();
}

void FViewMatrices::UpdateProjectionMatrix(const FMatrix& InProjection)
{
	ProjectionMatrix = InProjection;
	Recompute();
}

// Derives the four dependent matrices from the origin, rotation and projection. The constructor
// and both update methods end here, so the inverses always belong to the current inputs.
void FViewMatrices::Recompute()
{
	// The translation comes first, so the rotation turns the world about the camera and not about
	// the world origin.
	ViewMatrix = FTranslationMatrix(-ViewOrigin) * ViewRotationMatrix;
	ViewProjectionMatrix = ViewMatrix * ProjectionMatrix;
	InvViewMatrix = ViewMatrix.Inverse();
	InvViewProjectionMatrix = ViewProjectionMatrix.Inverse();
}

// ---- views

void FSceneView::DeprojectScreenToWorld(const FVector2D& ScreenPosition, const FIntRect& ViewRect, const FMatrix& InvViewProjectionMatrix,
	FVector& OutWorldOrigin, FVector& OutWorldDirection)
{
	// An empty rectangle counts as one pixel, which avoids dividing by zero.
	const double Width = FMath::Max(ViewRect.Width(), 1);
	const double Height = FMath::Max(ViewRect.Height(), 1);
	// Maps the rectangle to -1..1, with Y flipped because pixels count downwards. In an 800 x 600
	// rectangle at the origin, pixel (600, 150) gives NX = 0.5 and NY = 0.5.
	const double NX = (ScreenPosition.X - ViewRect.Min.X) / Width * 2.0 - 1.0;
	const double NY = 1.0 - (ScreenPosition.Y - ViewRect.Min.Y) / Height * 2.0;
	const FVector4 Near = InvViewProjectionMatrix.TransformFVector4(FVector4(NX, NY, 1.0, 1.0));
	// Depth is reversed, so 1 is the near plane and small values are far away. The value 0.01 is
	// used instead of 0, which lies at infinity under an infinite projection and would give no
	// usable point.
	const FVector4 Far = InvViewProjectionMatrix.TransformFVector4(FVector4(NX, NY, 0.01, 1.0));
	const FVector Start = Near.W != 0.0 ? FVector(Near.X / Near.W, Near.Y / Near.W, Near.Z / Near.W) : FVector(Near.X, Near.Y, Near.Z);
	const FVector End = Far.W != 0.0 ? FVector(Far.X / Far.W, Far.Y / Far.W, Far.Z / Far.W) : FVector(Far.X, Far.Y, Far.Z);
	OutWorldOrigin = Start;
	OutWorldDirection = (End - Start).GetSafeNormal();
}

// A zero ViewLocation counts as not given and falls back to ViewOrigin. ViewRect starts equal to
// UnscaledViewRect and differs only after ApplyScreenPercentage.
FSceneView::FSceneView(const FSceneViewInitOptions& O)
	: Family(O.ViewFamily), ViewMatrices(O), ViewLocation(O.ViewLocation.IsZero() ? O.ViewOrigin : O.ViewLocation), ViewRotation(O.ViewRotation),
	  FOV(O.FOV), BackgroundColor(O.BackgroundColor), UnscaledViewRect(O.GetConstrainedViewRect()), UnconstrainedViewRect(O.ViewRect),
	  ViewRect(O.GetConstrainedViewRect()), PlayerIndex(O.PlayerIndex), StereoPass(O.StereoPass), StereoViewIndex(O.StereoViewIndex),
	  bIsSceneCapture(O.bIsSceneCapture), bIsReflectionCapture(O.bIsReflectionCapture), bIsPlanarReflection(O.bIsPlanarReflection),
	  bIsVirtualTexture(O.bIsVirtualTexture), HiddenPrimitives(O.HiddenPrimitives), ShowOnlyPrimitives(O.ShowOnlyPrimitives)
{
	GetViewFrustumBounds(ViewFrustum, ViewMatrices.GetViewProjectionMatrix(), true);
}

ERHIFeatureLevel::Type FSceneView::GetFeatureLevel() const { return Family ? Family->GetFeatureLevel() : GMaxRHIFeatureLevel; }
EShaderPlatform FSceneView::GetShaderPlatform() const { return Family ? Family->GetShaderPlatform() : GMaxRHIShaderPlatform; }

void FSceneView::UpdateViewMatrices(const FVector& InViewOrigin, const FMatrix& InViewRotationMatrix, const FMatrix& InProjection)
{
	ViewMatrices.UpdateViewMatrix(InViewOrigin, InViewRotationMatrix);
	ViewMatrices.UpdateProjectionMatrix(InProjection);
	ViewLocation = InViewOrigin;
	GetViewFrustumBounds(ViewFrustum, ViewMatrices.GetViewProjectionMatrix(), true);
	// The cached buffer holds the old matrices; releasing it makes GetOrCreateViewUniformBuffer
	// build a new one on its next call.
	ViewUniformBuffer.SafeRelease();
}

void FSceneView::SetupCommonViewUniformBufferParameters(FViewUniformShaderParameters& Out) const
{
	Out.WorldToClip = FMatrix44f(ViewMatrices.GetViewProjectionMatrix());
	Out.ClipToWorld = FMatrix44f(ViewMatrices.GetInvViewProjectionMatrix());
	Out.WorldToView = FMatrix44f(ViewMatrices.GetViewMatrix());
	Out.ViewToClip = FMatrix44f(ViewMatrices.GetProjectionMatrix());
	Out.WorldCameraOrigin = FVector3f(ViewMatrices.GetViewOrigin());
	Out.ViewRectMin = FVector4f(float(ViewRect.Min.X), float(ViewRect.Min.Y), 0.f, 0.f);
	// At least 1, since the inverse size below divides by both.
	const float W = float(FMath::Max(ViewRect.Width(), 1)), H = float(FMath::Max(ViewRect.Height(), 1));
	Out.ViewSizeAndInvSize = FVector4f(W, H, 1.f / W, 1.f / H);
	Out.RealTime = Family ? float(Family->Time.RealTimeSeconds) : 0.f;
	Out.GameTime = Family ? float(Family->Time.WorldTimeSeconds) : 0.f;
}

FRHIUniformBuffer* FSceneView::GetOrCreateViewUniformBuffer() const
{
	// Built on first use and then reused, so a parameter changed later shows up only after the
	// buffer has been released.
	if (!ViewUniformBuffer)
	{
		FViewUniformShaderParameters P;
		SetupCommonViewUniformBufferParameters(P);
		ViewUniformBuffer = RHICreateUniformBuffer(&P, FViewUniformShaderParameters::GetStructMetadata(), UniformBuffer_SingleFrame);
	}
	return ViewUniformBuffer;
}

bool FSceneView::WorldToPixel(const FVector& WorldPoint, FVector2D& OutPixel) const
{
	const FVector4 C = ViewMatrices.GetViewProjectionMatrix().TransformFVector4(FVector4(WorldPoint, 1.0));
	// A point at or behind the camera plane has no pixel; OutPixel is left untouched. A point in
	// front but outside the rectangle still returns true, with a pixel beyond its edges.
	if (C.W <= 0.0) return false;
	// The reverse of the mapping in DeprojectScreenToWorld: 0.5 across a width of 800 gives (0.5 +
	// 0.25) * 800 = 600.
	OutPixel.X = UnscaledViewRect.Min.X + (0.5 + C.X / C.W * 0.5) * UnscaledViewRect.Width();
	OutPixel.Y = UnscaledViewRect.Min.Y + (0.5 - C.Y / C.W * 0.5) * UnscaledViewRect.Height();
	return true;
}

FSceneViewFamily::FSceneViewFamily(const ConstructionValues& CVS)
	: RenderTarget(CVS.RenderTarget), Scene(CVS.Scene), EngineShowFlags(CVS.EngineShowFlags), Time(CVS.Time), ViewMode(CVS.ViewMode),
	  bRealtimeUpdate(CVS.bRealtimeUpdate)
{
}

void FSceneViewFamily::ApplyScreenPercentage()
{
	const float Fraction = FMath::Clamp(ScreenPercentage, 1.f, 100.f) / 100.f;
	for (const FSceneView* ConstView : Views)
	{
		FSceneView* View = const_cast<FSceneView*>(ConstView);
		// Scaling starts from the unscaled rectangle, so repeated calls do not shrink the view
		// further.
		const FIntRect& U = View->UnscaledViewRect;
		// Rounds up, so a width of 101 at 50 percent becomes 51 and no size falls to 0.
		const int32 W = FMath::Max(1, int32(FMath::CeilToFloat(U.Width() * Fraction)));
		const int32 H = FMath::Max(1, int32(FMath::CeilToFloat(U.Height() * Fraction)));
		View->ViewRect = FIntRect(U.Min.X, U.Min.Y, U.Min.X + FMath::Min(W, U.Width()), U.Min.Y + FMath::Min(H, U.Height()));
	}
}

FSceneViewFamilyContext::~FSceneViewFamilyContext()
{
	// The context owns its views: they must be created with new and not deleted elsewhere.
	for (const FSceneView* View : Views) delete View;
}

// ---- extensions

namespace
{
struct FExtensionRegistry
{
	std::mutex Mutex;
	TArray<TWeakPtr<ISceneViewExtension>> Known;
	static FExtensionRegistry& Get()
	{
		// Created on first use, so an extension may register during static initialisation whatever
		// the order of the source files.
		static FExtensionRegistry R;
		return R;
	}
};
}

UWorld* FSceneViewExtensionContext::GetWorld() const
{
	// The viewport's client decides when there is one, even if its world is null; the scene is
	// asked only without it.
	if (Viewport && Viewport->GetClient()) return Viewport->GetClient()->GetWorld();
	return Scene ? Scene->GetWorld() : nullptr;
}

FWorldSceneViewExtension::FWorldSceneViewExtension(const FAutoRegister& AutoReg, UWorld* InWorld) : FSceneViewExtensionBase(AutoReg), World(InWorld) {}

bool FWorldSceneViewExtension::IsActiveThisFrame_Internal(const FSceneViewExtensionContext& Context) const
{
	return World && Context.GetWorld() == World;
}

void FSceneViewExtensions::RegisterExtension(const TSharedRef<ISceneViewExtension>& Extension)
{
	FExtensionRegistry& R = FExtensionRegistry::Get();
	std::lock_guard Lock(R.Mutex);
	R.Known.RemoveAll([](const TWeakPtr<ISceneViewExtension>& W) { return !W.IsValid(); });
	R.Known.Add(TWeakPtr<ISceneViewExtension>(Extension));
}

int32 FSceneViewExtensions::GetNumKnownExtensions()
{
	FExtensionRegistry& R = FExtensionRegistry::Get();
	std::lock_guard Lock(R.Mutex);
	R.Known.RemoveAll([](const TWeakPtr<ISceneViewExtension>& W) { return !W.IsValid(); });
	return R.Known.Num();
}

TArray<TSharedRef<ISceneViewExtension>> FSceneViewExtensions::GatherActiveExtensions(const FSceneViewExtensionContext& Context)
{
	// Strong references are collected under the lock and queried after it is released.
	// IsActiveThisFrame is extension code, and if it registered another extension while the lock
	// was held, the non-recursive mutex would deadlock.
	TArray<TSharedRef<ISceneViewExtension>> Live;
	{
		FExtensionRegistry& R = FExtensionRegistry::Get();
		std::lock_guard Lock(R.Mutex);
		for (const TWeakPtr<ISceneViewExtension>& W : R.Known)
			if (TSharedPtr<ISceneViewExtension> P = W.Pin()) Live.Add(P.ToSharedRef());
	}
	TArray<TSharedRef<ISceneViewExtension>> Active;
	for (const TSharedRef<ISceneViewExtension>& E : Live)
		if (E->IsActiveThisFrame(Context)) Active.Add(E);
	// Higher priority comes first, and the stable sort keeps registration order among equals.
	std::stable_sort(Active.begin(), Active.end(),
		[](const TSharedRef<ISceneViewExtension>& A, const TSharedRef<ISceneViewExtension>& B) { return A->GetPriority() > B->GetPriority(); });
	return Active;
}

// ---- renderer hook

namespace
{
// A plain pointer without ownership: null until SetRendererModule is called, and the module must
// outlive its use here.
IRendererModule* GRendererModule = nullptr;
}
IRendererModule* GetRendererModule() { return GRendererModule; }
void SetRendererModule(IRendererModule* Module) { GRendererModule = Module; }
