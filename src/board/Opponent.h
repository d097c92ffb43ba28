// The computer opponent of Turn Play: an exhaustive search over the rest of its turn.
#pragma once

#include "Cubes.h"

// Appends one child per legal block of node's board (node.children starts empty): the settled board
// after taking it out, its points added to score, depth + 1, minBlock raised above its size.
// Returns how many it appended.
int Expand(Node& node);

// The highest total score reachable from node, expanding nodes down to depth `depthLimit`.
int Evaluate(Node& node, int depthLimit);

// Picks the block that starts a best-scoring sequence for the rest of the turn, ties broken by one
// Next31 draw from `random`, and stores it in root.cells. Returns that sequence's total, or 0 with
// root.cells empty (and nothing drawn) when no block is legal. root ends with score 0, depth 0 and
// no children.
int ChooseMove(Node& root, int depthLimit, RandomSource& random);
int ChooseMove(Node& root, int depthLimit); // draws from ProcessRandom()

// The same choice, made by building the whole tree below root as Expand and Evaluate do. Slow and
// memory-hungry; kept as the reference that ChooseMove must always agree with.
int ChooseMoveWholeTree(Node& root, int depthLimit, RandomSource& random);
int ChooseMoveWholeTree(Node& root, int depthLimit);
