// A stand-in for the two DIVA programs in the manager's tests. Installed
// under the names "generopt" (mesh) and "diva" (analysis), it reads the input
// files of the job folder it runs in, checks their layout, and writes the
// result files the manager reads back:
//   generopt: "fort.23" with the number of domain points, the number of
//             rings and 3;
//   diva:     "fort.83" with the value of the nearest datum at every grid
//             node and "fort.86" with the distance to it (DIVA units), the
//             first node's error -1e10; both nx * ny doubles, node order
//             (x fastest), native byte order.
// Malformed input ends it with exit code 5.
//
// The tests steer it through "standin.modes" beside the program: lines
// "<program> <job id or *> <mode>", the first matching line counts. Modes:
//   ok        as above                     exit      exit code 4, no results
//   sleep     sleeps 60 s (to be stopped)  noresult  exit code 0, no results
//   no86      (diva) only "fort.83"        short     (diva) "fort.83" cut short
//   long      (diva) "fort.83" too long    garbage   (generopt) "fort.23" not numbers
//   huge      (diva) "fort.83" claims to be 2^40 bytes (a sparse file)
// Each run writes its process id into "<program>.pid" in the job folder.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string baseName(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string modeFor(const std::string &programPath, const std::string &program, const std::string &job)
{
    std::ifstream modes(folderOf(programPath) + "/standin.modes");
    std::string line;
    while (std::getline(modes, line)) {
        std::istringstream fields(line);
        std::string p, j, m;
        if ((fields >> p >> j >> m) && p == program && (j == "*" || j == job))
            return m;
    }
    return "ok";
}

int bad(const char *what)
{
    std::fprintf(stderr, "stand-in: %s\n", what);
    return 5;
}

bool writeDoubles(const char *name, const std::vector<double> &values, size_t count)
{
    FILE *f = std::fopen(name, "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(values.data(), sizeof(double), count, f) == count;
    return std::fclose(f) == 0 && ok;
}

int mesh(const std::string &mode)
{
    std::string input;
    std::getline(std::cin, input);
    if (input != "0")
        return bad("generopt expects \"0\" on its input");
    std::ifstream prm("meshgen.prm");
    double a, h, b, c;
    if (!(prm >> a >> h >> b >> c) || a != 0 || !(h >= 0.4) || b != 2.0 || c != 5)
        return bad("meshgen.prm");
    std::ifstream domain("domain.checked");
    int rings = 0, points = 0;
    if (!(domain >> rings) || rings < 1)
        return bad("domain.checked: ring count");
    for (int r = 0; r < rings; ++r) {
        int n = 0;
        if (!(domain >> n) || n < 3)
            return bad("domain.checked: point count");
        for (int k = 0; k < n; ++k) {
            double x, y;
            if (!(domain >> x >> y) || !std::isfinite(x) || !std::isfinite(y))
                return bad("domain.checked: point");
        }
        points += n;
    }
    std::string rest;
    if (domain >> rest)
        return bad("domain.checked: trailing text");
    std::cout << "stand-in mesh: " << rings << " rings, " << points << " points\n";
    if (mode == "noresult")
        return 0;
    std::ofstream out("fort.23");
    if (mode == "garbage")
        out << "mesh\nfailed\n";
    else
        out << points << "\n" << rings << "\n3";
    return 0;
}

int analysis(const std::string &mode)
{
    int a = -1, b = -1;
    if (!(std::cin >> a >> b) || a != 0 || b != 0)
        return bad("diva expects \"0 0\" on its input");
    std::ifstream grid("fort.13");
    double x0, y0, dx, dy, missing;
    long nx, ny;
    if (!(grid >> x0 >> y0 >> dx >> dy >> nx >> ny >> missing) || nx < 2 || ny < 2 ||
        nx * ny > 4000000 || missing != -1e10)
        return bad("fort.13");
    std::ifstream parameters("fort.10");
    std::stringstream all;
    all << parameters.rdbuf();
    if (all.str().rfind("thread ", 0) != 0 || all.str().find("stopex") == std::string::npos)
        return bad("fort.10");
    std::ifstream f12("fort.12"), f15("fort.15");
    double e1, e2;
    int one;
    if (!(f12 >> e1 >> e2) || !(f15 >> one) || one != 1)
        return bad("fort.12 or fort.15");

    std::ifstream dataFile("fort.20", std::ios::binary);
    std::vector<double> data;
    double v;
    while (dataFile.read(reinterpret_cast<char *>(&v), sizeof v))
        data.push_back(v);
    if (data.empty() || data.size() % 4 != 0)
        return bad("fort.20");

    const size_t n = size_t(nx) * size_t(ny);
    std::vector<double> estimate(n), error(n);
    for (long j = 0; j < ny; ++j) {
        for (long i = 0; i < nx; ++i) {
            const double x = x0 + double(i + 1) * dx, y = y0 + double(j + 1) * dy;
            double best = 1e300;
            for (size_t k = 0; k < data.size(); k += 4) {
                const double d = std::hypot(data[k] - x, data[k + 1] - y);
                if (d < best) {
                    best = d;
                    estimate[size_t(j * nx + i)] = data[k + 2];
                }
            }
            error[size_t(j * nx + i)] = best;
        }
    }
    error[0] = -1e10;
    std::cout << "stand-in analysis: " << data.size() / 4 << " data, " << nx << " x " << ny << "\n";
    if (mode == "noresult")
        return 0;
    if (mode == "huge") {
        FILE *f = std::fopen("fort.83", "wb");
        if (!f || ftruncate(fileno(f), off_t(1) << 40) != 0)
            std::fprintf(stderr, "stand-in: no sparse file\n");
        if (f)
            std::fclose(f);
    } else {
        const size_t count = mode == "short" ? n - 1 : n;
        if (mode == "long")
            estimate.push_back(0.0);
        if (!writeDoubles("fort.83", estimate, mode == "long" ? n + 1 : count))
            return bad("cannot write fort.83");
    }
    if (mode != "no86" && !writeDoubles("fort.86", error, n))
        return bad("cannot write fort.86");
    return 0;
}

} // namespace

int main(int, char **argv)
{
    const std::string programPath = argv[0];
    const std::string program = baseName(programPath);
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        return bad("no working folder");
    const std::string mode = modeFor(programPath, program, baseName(cwd));
    std::ofstream(program + ".pid") << getpid() << "\n";

    if (mode == "exit")
        return 4;
    if (mode == "sleep") {
        std::this_thread::sleep_for(std::chrono::seconds(60));
        return 0;
    }
    if (program == "generopt")
        return mesh(mode);
    if (program == "diva")
        return analysis(mode);
    return bad("unknown program name");
}
