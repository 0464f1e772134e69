// The processes of a run started by mpirun: each computes its share of the
// rows and rank 0 gathers them. A build without MPI, or a run not started by
// mpirun, is a cluster of one process.
#pragma once

#include <span>
#include <vector>

namespace cli {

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

    // The rows of every process into all on rank 0, in row order: mine holds
    // this process's own rows of width values each, in row order. all is
    // left empty on the other ranks.
    void Gather(std::span<const double> mine, int width, int height, std::vector<double>& all) const;

private:
    int rank_ = 0;
    int size_ = 1;
    int localSize_ = 1;
    [[maybe_unused]] bool joined_ = false;  // used only in a build with MPI
};

}  // namespace cli
