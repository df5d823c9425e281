/*
 * Times four matrix operations separately: a product into its own result, a product written over
 * its left operand, an inversion and a point transform. One helper builds the operands from a
 * rotation and a translation, and results go through DoNotOptimize so the compiler can't drop the
 * work.
 */
#include <benchmark/benchmark.h>

#include "engine/source/math/matrix4.h"

namespace
{

Matrix4 MakeWorld()
{
    Matrix4 rotation;
    rotation.SetRotationAxis(Vector3(0.3f, 1.0f, -0.2f), 0.7f);
    Matrix4 translation;
    translation.SetTranslation(Vector3(4.0f, -2.0f, 9.0f));
    return rotation * translation;
}

void BM_MatrixMultiply(benchmark::State& state)
{
    Matrix4 a = MakeWorld();
    const Matrix4 b = MakeWorld();
    for (auto _ : state)
    {
        Matrix4 out;
        a.Multiply(b, out);
        benchmark::DoNotOptimize(out);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_MatrixMultiply);

void BM_MatrixMultiplyInPlace(benchmark::State& state)
{
    Matrix4 a = MakeWorld();
    Matrix4 rotation;
    rotation.SetRotationZ(0.001f);
    for (auto _ : state)
    {
        // The output is also the left operand, so each product has to wait for the one before it.
        a.Multiply(rotation, a);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_MatrixMultiplyInPlace);

void BM_MatrixInvert(benchmark::State& state)
{
    const Matrix4 world = MakeWorld();
    for (auto _ : state)
    {
        // Inverts a fresh copy each time, as repeated inversion in place would alternate between
        // the matrix and its inverse.
        Matrix4 m = world;
        benchmark::DoNotOptimize(m);
        m.Invert();
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_MatrixInvert);

void BM_TransformPoint(benchmark::State& state)
{
    const Matrix4 world = MakeWorld();
    Vector3 point(1.0f, 2.0f, 3.0f);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(point);
        Vector3 result = TransformPoint(point, world);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_TransformPoint);

} // namespace
