#pragma once
// Views of a scene: a family (one target, one time, one set of show flags) and its views, each
// a camera with rectangles in the target.
#include "CoreMinimal.h"
#include "Containers/Set.h"
#include "Math/Plane.h"
#include "Misc/Optional.h"
#include "RHI.h"
#include "RenderGraphResources.h"
#include "ShaderParameterMacros.h"

class FSceneInterface;
class FRenderTarget;
class FViewport;
class ISceneViewExtension;
class FRDGBuilder;

// What a view needs to project: where it looks from, how it is turned, its projection and the
// part of the viewport it fills.
struct FSceneViewProjectionData
{
	FVector ViewOrigin = FVector::ZeroVector;
	FMatrix ViewRotationMatrix = FMatrix::Identity;
	FMatrix ProjectionMatrix = FMatrix::Identity;
	FIntRect ViewRect;
	FIntRect ConstrainedViewRect;
	ENGINE_API FMatrix ComputeViewProjectionMatrix() const;
	const FIntRect& GetConstrainedViewRect() const { return ConstrainedViewRect; }
	void SetViewRectangle(const FIntRect& R) { ViewRect = ConstrainedViewRect = R; }
};

// A component's identity in the scene, stable for its life.
struct FPrimitiveComponentId
{
	uint32 PrimIDValue = 0;
	bool IsValid() const { return PrimIDValue > 0; }
	bool operator==(const FPrimitiveComponentId& O) const { return PrimIDValue == O.PrimIDValue; }
	friend uint32 GetTypeHash(const FPrimitiveComponentId& Id) { return Id.PrimIDValue; }
};

enum EShowFlagInitMode { ESFIM_Game, ESFIM_Editor, ESFIM_All0 };

struct FEngineShowFlags
{
	explicit FEngineShowFlags(EShowFlagInitMode Mode = ESFIM_Game) { Rendering = Mode != ESFIM_All0; Game = Mode == ESFIM_Game; Translucency = Rendering; }
	bool Wireframe = false;
	bool Game = true;
	bool Rendering = true;
	bool Translucency = true;
	bool PostProcessing = true;
	bool ScreenPercentage = true;
	void SetWireframe(bool b) { Wireframe = b; }
	void SetTranslucency(bool b) { Translucency = b; }
	void SetPostProcessing(bool b) { PostProcessing = b; }
};

enum EViewModeIndex : uint8 { VMI_BrushWireframe = 0, VMI_Wireframe = 1, VMI_Unlit = 2, VMI_Lit = 3 };
enum class EStereoscopicPass : uint8 { eSSP_FULL, eSSP_PRIMARY, eSSP_SECONDARY };

struct FGameTime
{
	double RealTimeSeconds = 0.0;
	double WorldTimeSeconds = 0.0;
	double DeltaRealTimeSeconds = 0.0;
	double DeltaWorldTimeSeconds = 0.0;
	static FGameTime CreateUndilated(double InRealTime, double InDeltaRealTime)
	{
		return FGameTime{InRealTime, InRealTime, InDeltaRealTime, InDeltaRealTime};
	}
	double GetRealTimeSeconds() const { return RealTimeSeconds; }
	double GetWorldTimeSeconds() const { return WorldTimeSeconds; }
	double GetDeltaWorldTimeSeconds() const { return DeltaWorldTimeSeconds; }
};

struct FConvexVolume
{
	TArray<FPlane> Planes;	// a point is inside when PlaneDot <= 0 for every plane
	ENGINE_API bool IntersectBox(const FVector& Origin, const FVector& Extent) const;
	ENGINE_API bool IntersectPoint(const FVector& Point) const;
};
// The planes of a view-projection matrix's frustum (reversed Z: the far plane is left out).
ENGINE_API void GetViewFrustumBounds(FConvexVolume& OutResult, const FMatrix& ViewProjectionMatrix, bool bUseNearPlane);

struct FViewMatrices
{
	FViewMatrices() = default;
	ENGINE_API explicit FViewMatrices(const FSceneViewProjectionData& Data);
	const FMatrix& GetViewMatrix() const { return ViewMatrix; }
	const FMatrix& GetProjectionMatrix() const { return ProjectionMatrix; }
	const FMatrix& GetViewProjectionMatrix() const { return ViewProjectionMatrix; }
	const FMatrix& GetInvViewMatrix() const { return InvViewMatrix; }
	const FMatrix& GetInvViewProjectionMatrix() const { return InvViewProjectionMatrix; }
	const FMatrix& GetViewRotationMatrix() const { return ViewRotationMatrix; }
	const FVector& GetViewOrigin() const { return ViewOrigin; }
	// Reversed-Z perspective: w grows with depth.
	bool IsPerspectiveProjection() const { return ProjectionMatrix.M[3][3] < 1.0; }
	ENGINE_API void UpdateViewMatrix(const FVector& InViewOrigin, const FMatrix& InViewRotationMatrix);
	ENGINE_API void UpdateProjectionMatrix(const FMatrix& InProjection);

	FMatrix ViewMatrix = FMatrix::Identity;
	FMatrix ViewRotationMatrix = FMatrix::Identity;
	FMatrix ProjectionMatrix = FMatrix::Identity;
	FMatrix ViewProjectionMatrix = FMatrix::Identity;
	FMatrix InvViewMatrix = FMatrix::Identity;
	FMatrix InvViewProjectionMatrix = FMatrix::Identity;
	FVector ViewOrigin = FVector::ZeroVector;

private:
	void Recompute();
};

BEGIN_GLOBAL_SHADER_PARAMETER_STRUCT(FViewUniformShaderParameters, )
	SHADER_PARAMETER(FMatrix44f, WorldToClip)
	SHADER_PARAMETER(FMatrix44f, ClipToWorld)
	SHADER_PARAMETER(FMatrix44f, WorldToView)
	SHADER_PARAMETER(FMatrix44f, ViewToClip)
	SHADER_PARAMETER(FVector3f, WorldCameraOrigin)
	SHADER_PARAMETER(FVector4f, ViewRectMin)
	SHADER_PARAMETER(FVector4f, ViewSizeAndInvSize)
	SHADER_PARAMETER(float, RealTime)
	SHADER_PARAMETER(float, GameTime)
END_GLOBAL_SHADER_PARAMETER_STRUCT()

class FSceneViewFamily;

struct FSceneViewInitOptions : FSceneViewProjectionData
{
	const FSceneViewFamily* ViewFamily = nullptr;
	int32 PlayerIndex = INDEX_NONE;
	FVector ViewLocation = FVector::ZeroVector;
	FRotator ViewRotation = FRotator::ZeroRotator;
	float FOV = 90.f;
	FLinearColor BackgroundColor = FLinearColor::Transparent;
	EStereoscopicPass StereoPass = EStereoscopicPass::eSSP_FULL;
	int32 StereoViewIndex = INDEX_NONE;
	bool bIsSceneCapture = false;
	bool bIsReflectionCapture = false;
	bool bIsPlanarReflection = false;
	bool bIsVirtualTexture = false;
	bool bUseFieldOfViewForLOD = true;
	TSet<FPrimitiveComponentId> HiddenPrimitives;
	TOptional<TSet<FPrimitiveComponentId>> ShowOnlyPrimitives;
};

class FSceneView
{
public:
	ENGINE_API explicit FSceneView(const FSceneViewInitOptions& InitOptions);
	virtual ~FSceneView() = default;
	FSceneView(const FSceneView&) = default;

	const FSceneViewFamily* Family = nullptr;
	FViewMatrices ViewMatrices;
	FVector ViewLocation;
	FRotator ViewRotation;
	float FOV = 90.f;
	FLinearColor BackgroundColor;
	// The view's part of the family target at output resolution, and scaled by the screen
	// percentage (the rectangle the scene is rendered at).
	FIntRect UnscaledViewRect;
	FIntRect UnconstrainedViewRect;
	FIntRect ViewRect;
	// The local player's controller id, INDEX_NONE for views of no player.
	int32 PlayerIndex = INDEX_NONE;
	EStereoscopicPass StereoPass = EStereoscopicPass::eSSP_FULL;
	int32 StereoViewIndex = INDEX_NONE;
	bool bIsSceneCapture = false;
	bool bIsReflectionCapture = false;
	bool bIsPlanarReflection = false;
	bool bIsVirtualTexture = false;
	TSet<FPrimitiveComponentId> HiddenPrimitives;
	TOptional<TSet<FPrimitiveComponentId>> ShowOnlyPrimitives;
	FConvexVolume ViewFrustum;
	// Made by GetOrCreateViewUniformBuffer on first need.
	mutable FUniformBufferRHIRef ViewUniformBuffer;
	// Set by the scene renderer while it renders the view (render thread).
	FRDGTextureRef SceneColorTexture = nullptr;
	FRDGTextureRef SceneDepthTexture = nullptr;

	bool IsPrimitiveVisibleInView(FPrimitiveComponentId Id) const
	{
		if (ShowOnlyPrimitives.IsSet()) return ShowOnlyPrimitives.GetValue().Contains(Id);
		return !HiddenPrimitives.Contains(Id);
	}
	bool HasSceneTextures() const { return SceneColorTexture != nullptr; }
	bool IsStereoEyeView() const { return StereoPass != EStereoscopicPass::eSSP_FULL; }
	ENGINE_API ERHIFeatureLevel::Type GetFeatureLevel() const;
	ENGINE_API EShaderPlatform GetShaderPlatform() const;
	// Recomputes the matrices and the frustum after the origin, rotation or projection changed.
	ENGINE_API void UpdateViewMatrices(const FVector& InViewOrigin, const FMatrix& InViewRotationMatrix, const FMatrix& InProjection);
	ENGINE_API void SetupCommonViewUniformBufferParameters(FViewUniformShaderParameters& Out) const;
	ENGINE_API FRHIUniformBuffer* GetOrCreateViewUniformBuffer() const;
	// A world point in pixels of the family target; false behind the camera.
	ENGINE_API bool WorldToPixel(const FVector& WorldPoint, FVector2D& OutPixel) const;
	// The ray under a pixel of the view rectangle, through the inverse of a view-projection;
	// with a view-projection that leaves out the view's translation the origin is relative to
	// the view origin. Reversed depth: the ray starts on the near plane.
	ENGINE_API static void DeprojectScreenToWorld(const FVector2D& ScreenPosition, const FIntRect& ViewRect, const FMatrix& InvViewProjectionMatrix,
		FVector& OutWorldOrigin, FVector& OutWorldDirection);
};

class FSceneViewFamily
{
public:
	struct ConstructionValues
	{
		ConstructionValues(const FRenderTarget* InRenderTarget, FSceneInterface* InScene, const FEngineShowFlags& InShowFlags)
			: RenderTarget(InRenderTarget), Scene(InScene), EngineShowFlags(InShowFlags)
		{
		}
		ConstructionValues& SetTime(const FGameTime& InTime) { Time = InTime; return *this; }
		ConstructionValues& SetRealtimeUpdate(bool b) { bRealtimeUpdate = b; return *this; }
		ConstructionValues& SetViewModeParam(EViewModeIndex Mode) { ViewMode = Mode; return *this; }
		const FRenderTarget* RenderTarget;
		FSceneInterface* Scene;
		FEngineShowFlags EngineShowFlags;
		FGameTime Time;
		bool bRealtimeUpdate = true;
		EViewModeIndex ViewMode = VMI_Lit;
	};

	ENGINE_API explicit FSceneViewFamily(const ConstructionValues& CVS);
	virtual ~FSceneViewFamily() = default;

	TArray<const FSceneView*> Views;
	const FRenderTarget* RenderTarget;
	FSceneInterface* Scene;
	FEngineShowFlags EngineShowFlags;
	FGameTime Time;
	EViewModeIndex ViewMode;
	bool bRealtimeUpdate;
	// Percent of the output resolution the scene renders at; views' ViewRect follow it.
	float ScreenPercentage = 100.f;
	TArray<TSharedRef<ISceneViewExtension>> ViewExtensions;

	const FGameTime& GetTime() const { return Time; }
	FSceneInterface* GetScene() const { return Scene; }
	bool IsWireframe() const { return EngineShowFlags.Wireframe || ViewMode == VMI_Wireframe || ViewMode == VMI_BrushWireframe; }
	ERHIFeatureLevel::Type GetFeatureLevel() const { return GMaxRHIFeatureLevel; }
	EShaderPlatform GetShaderPlatform() const { return GMaxRHIShaderPlatform; }
	// Gives every view its scaled rectangle from ScreenPercentage.
	ENGINE_API void ApplyScreenPercentage();
};

// Owns its views.
class FSceneViewFamilyContext : public FSceneViewFamily
{
public:
	explicit FSceneViewFamilyContext(const ConstructionValues& CVS) : FSceneViewFamily(CVS) {}
	ENGINE_API ~FSceneViewFamilyContext() override;
};
