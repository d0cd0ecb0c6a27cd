namespace Velmora.Model

// Reads the values that need a check on top of what BinaryReader does.
module StreamUtil =
    // A count of elements or a length in bytes; a negative one is an error.
    let readSize (reader: System.IO.BinaryReader) =
        let size = reader.ReadInt32()
        if size < 0 then
            raise (System.IO.InvalidDataException "Negative length or count")
        size
