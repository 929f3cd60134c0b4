#pragma once
#include <cstdint>

// Deterministic hashing and tiling noise for the procedural pictures. Every function that
// takes a `period` repeats every `period` lattice cells, so textures built from it tile.

uint32_t hash3(int x, int y, int seed);
float hash01(int x, int y, int seed);  // 0..1

float vnoise(float x, float y, int period, int seed);            // smooth value noise, 0..1
float fbm(float x, float y, int period, int octaves, int seed);  // octaves summed, 0..1

struct Cell {
    float d1, d2;  // distances to the nearest and second-nearest feature points
    float cx, cy;  // the nearest feature point
    uint32_t id;   // stable per cell
};
Cell voronoi(float x, float y, int period, int seed);
