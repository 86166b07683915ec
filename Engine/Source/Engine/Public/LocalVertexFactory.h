/*
 * Keeps mesh vertices in CPU arrays, split over three buffers (positions, tangents with UVs,
 * colours) that become render resources in their InitRHI. Each buffer's Bind method describes its
 * streams in an FLocalVertexFactoryData, which SetData hands to the vertex factory. The factory's
 * InitRHI reads that description, and SetStreams then binds the result for drawing. So the arrays
 * must be filled before the buffers' InitRHI, and SetData must come before the factory's.
 * Components and streams refer to buffers by raw pointer, so the buffers must outlive their use.
 */
#pragma once
// Vertex streams of meshes and the vertex factory that reads them: positions, tangents
// (packed normals), up to eight UV channels (full or half floats) and colours.
#include "CoreMinimal.h"
#include "Math/PackedNormal.h"
#include "RenderResource.h"

struct FVertexStreamComponent
{
	const FVertexBuffer* VertexBuffer = nullptr;
	uint32 StreamOffset = 0;
	uint8 Offset = 0;
	uint8 Stride = 0;
	EVertexElementType Type = VET_None;
	FVertexStreamComponent() = default;
	// Offset and stride are narrowed to one byte, so neither may exceed 255. The widest tangent
	// and UV vertex, 8 + 8 * 8 = 72 bytes, fits.
	FVertexStreamComponent(const FVertexBuffer* InBuffer, uint32 InOffset, uint32 InStride, EVertexElementType InType)
		: VertexBuffer(InBuffer), Offset(uint8(InOffset)), Stride(uint8(InStride)), Type(InType)
	{
	}
};

class FPositionVertexBuffer : public FVertexBuffer
{
public:
	ENGINE_API void Init(const TArray<FVector3f>& InPositions);
	// Zeroed positions, written through VertexPosition before the resource is made.
	void Init(uint32 InNumVertices) { Positions.SetNumZeroed(int32(InNumVertices)); }
	void InitRHI(FRHICommandListBase&) override;
	uint32 GetNumVertices() const { return uint32(Positions.Num()); }
	const FVector3f& VertexPosition(uint32 I) const { return Positions[int32(I)]; }
	// The reference points into the array, so it must not be kept across an Init, which may
	// reallocate the storage.
	FVector3f& VertexPosition(uint32 I) { return Positions[int32(I)]; }
	ENGINE_API void BindPositionVertexBuffer(class FLocalVertexFactory* Factory, struct FLocalVertexFactoryData& Data) const;

private:
	TArray<FVector3f> Positions;
};

class FColorVertexBuffer : public FVertexBuffer
{
public:
	ENGINE_API void Init(const TArray<FColor>& InColors);
	// Every colour starts with all channels at zero, alpha included, unlike FDynamicMeshVertex,
	// whose colour defaults to white.
	void Init(uint32 InNumVertices) { Colors.Init(FColor(0, 0, 0, 0), int32(InNumVertices)); }
	void InitRHI(FRHICommandListBase&) override;
	uint32 GetNumVertices() const { return uint32(Colors.Num()); }
	const FColor& VertexColor(uint32 I) const { return Colors[int32(I)]; }
	FColor& VertexColor(uint32 I) { return Colors[int32(I)]; }
	ENGINE_API void BindColorVertexBuffer(class FLocalVertexFactory* Factory, struct FLocalVertexFactoryData& Data) const;

private:
	TArray<FColor> Colors;
};

// Tangents (X and Z, packed) and UVs per vertex; UVs as halves unless full precision is asked.
class FStaticMeshVertexBuffer : public FVertexBuffer
{
public:
	// Full precision is the default argument, so a caller has to pass false to get half UVs.
	ENGINE_API void Init(uint32 NumVertices, uint32 NumTexCoords, bool bUseFullPrecisionUVs = true);
	ENGINE_API void SetVertexTangents(uint32 VertexIndex, const FVector3f& TangentX, const FVector3f& TangentY, const FVector3f& TangentZ);
	ENGINE_API void SetVertexUV(uint32 VertexIndex, uint32 UVIndex, const FVector2f& UV);
	ENGINE_API FVector2f GetVertexUV(uint32 VertexIndex, uint32 UVIndex) const;
	uint32 GetNumVertices() const { return NumVertices; }
	uint32 GetNumTexCoords() const { return NumTexCoords; }
	bool GetUseFullPrecisionUVs() const { return bFullPrecisionUVs; }
	void InitRHI(FRHICommandListBase&) override;
	ENGINE_API void BindTangentVertexBuffer(class FLocalVertexFactory* Factory, struct FLocalVertexFactoryData& Data) const;
	ENGINE_API void BindTexCoordVertexBuffer(class FLocalVertexFactory* Factory, struct FLocalVertexFactoryData& Data) const;

	static constexpr uint32 MaxTexCoords = 8;

private:
	// Bytes per vertex: 8 for the two packed tangents, then 8 per UV channel as two floats or 4 as
	// two halves. Two channels give 8 + 2 * 8 = 24 bytes in full precision and 8 + 2 * 4 = 16 in
	// half.
	uint32 Stride() const { return 8 + NumTexCoords * (bFullPrecisionUVs ? 8 : 4); }
	uint32 NumVertices = 0;
	uint32 NumTexCoords = 1;
	bool bFullPrecisionUVs = true;
	// Raw bytes, because the size of a vertex depends on the channel count and precision chosen at
	// run time.
	TArray<uint8> Data;
};

struct FStaticMeshVertexBuffers
{
	// The buffers are held by value, so a stream component pointing at one is valid only while
	// this struct stays at its address.
	FStaticMeshVertexBuffer StaticMeshVertexBuffer;
	FPositionVertexBuffer PositionVertexBuffer;
	FColorVertexBuffer ColorVertexBuffer;

	// From vertices of position, tangent, colour and UVs.
	ENGINE_API void InitFromDynamicVertex(class FLocalVertexFactory* VertexFactory, const TArray<struct FDynamicMeshVertex>& Vertices,
		uint32 NumTexCoords = 1);
	ENGINE_API void InitResources();
	ENGINE_API void ReleaseResources();
};

struct FDynamicMeshVertex
{
	FVector3f Position = FVector3f(0, 0, 0);
	// Four channels at most, fewer than the eight a FStaticMeshVertexBuffer can hold.
	FVector2f TextureCoordinate[4] = {FVector2f(0, 0), FVector2f(0, 0), FVector2f(0, 0), FVector2f(0, 0)};
	FPackedNormal TangentX;
	FPackedNormal TangentZ;
	FColor Color = FColor::White;
	FDynamicMeshVertex() = default;
	// The tangent basis is fixed to X and Z, so geometry facing another way must set its tangents
	// afterwards. Only UV channel 0 is filled; the others stay at zero.
	FDynamicMeshVertex(const FVector3f& InPosition, const FVector2f& InUV, const FColor& InColor)
		: Position(InPosition), TangentX(FVector3f(1, 0, 0)), TangentZ(FVector3f(0, 0, 1)), Color(InColor)
	{
		TextureCoordinate[0] = InUV;
	}
};

class FVertexFactory : public FRenderResource
{
public:
	FVertexDeclarationRHIRef Declaration;
	struct FStream
	{
		const FVertexBuffer* VertexBuffer = nullptr;
		uint32 Offset = 0;
	};
	TArray<FStream> Streams;
	FRHIVertexDeclaration* GetDeclaration() const { return Declaration; }
	// Drops only the declaration reference; Streams keeps its entries.
	void ReleaseRHI() override { Declaration.SafeRelease(); }
	// Binds the streams to the command list.
	ENGINE_API void SetStreams(FRHICommandList& RHICmdList) const;
};

// Attribute indices the local vertex factory's declaration uses: 0 position, 1 tangent X,
// 2 tangent Z, 3 colour, 4..11 UV channels 0..7.
struct FLocalVertexFactoryData
{
	FVertexStreamComponent PositionComponent;
	FVertexStreamComponent TangentBasisComponents[2];
	// Channel n uses attribute 4 + n, so channel 3 is attribute 7 and at most eight entries fit in
	// 4..11.
	TArray<FVertexStreamComponent> TextureCoordinates;
	FVertexStreamComponent ColorComponent;
	int32 NumTexCoords = 0;
};

class FLocalVertexFactory : public FVertexFactory
{
public:
	using FDataType = FLocalVertexFactoryData;
	ENGINE_API FLocalVertexFactory(ERHIFeatureLevel::Type InFeatureLevel = ERHIFeatureLevel::SM5, const char* InDebugName = "FLocalVertexFactory");
	// Game or render thread: the streams to read (applied at InitRHI).
	void SetData(const FDataType& InData) { Data = InData; }
	const FDataType& GetData() const { return Data; }
	ENGINE_API void InitRHI(FRHICommandListBase& RHICmdList) override;
	static constexpr uint8 PositionAttribute = 0, TangentXAttribute = 1, TangentZAttribute = 2, ColorAttribute = 3, FirstUVAttribute = 4;

private:
	// A copy of the caller's description: later edits to the caller's struct need another SetData,
	// while the buffers it points to stay shared.
	FDataType Data;
};
