// The processes of a run started by mpirun: each computes its share of the
// rows and rank 0 gathers them. A build without MPI, or a run not started by
// mpirun, is a cluster of one process.
#pragma once

#include <span>

namespace batch {

// The rank mpirun gave this process, from its environment, without
// joining the MPI world (0 when it was not started by mpirun).
int LaunchRank();

class Cluster {
public:
    // Joins the MPI world when the build has MPI and mpirun started the
    // process.
    Cluster();
    // Leaves it.
    ~Cluster();
    Cluster(const Cluster&) = delete;
    Cluster& operator=(const Cluster&) = delete;

    int Rank() const { return rank_; }
    int Size() const { return size_; }
    // The processes on this machine, which share its cores.
    int LocalSize() const { return localSize_; }

    // Whether this process computes the row: rows are dealt out in turn.
    bool Owns(int row) const { return row % size_ == rank_; }

    // The lowest rank for which flag is true, Size() when none: a decision
    // all processes take together (every one must call it).
    int FirstRankWith(bool flag) const;
    // Whether every process has the same value (every one must call it).
    bool AllEqual(unsigned long value) const;

    // The grid on rank 0 from the rows of every process, in place: on entry
    // values holds this process's own rows of width values each one after
    // the other, in row order (the rows it Owns); on return
    // rank 0's values holds the whole grid, every row in its place. Rank 0's
    // values must have room for the whole grid, the others' for their own
    // rows, which they send.
    void Gather(std::span<double> values, int width, int height) const;

private:
    int rank_ = 0;
    int size_ = 1;
    int localSize_ = 1;
    [[maybe_unused]] bool joined_ = false;  // used only in a build with MPI
};

}  // namespace batch
